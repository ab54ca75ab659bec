// What one check, plan or refresh finds of names on disk, kept for its length only. It asks the
// same names many times over (a name's identity, whether it stands, what it reaches), and the disk
// is taken to stay as it is while it looks; between two of them it may change, so nothing is kept
// once the last one open ends, and nothing at all while none is open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

// Open for the length of one check, plan or refresh: while any is open, what the name rules and the
// look at a name find is kept. One opened inside another joins it.
class KeptLookUps {
 public:
  KeptLookUps();
  ~KeptLookUps();
  KeptLookUps(const KeptLookUps&) = delete;
  KeptLookUps& operator=(const KeptLookUps&) = delete;

  // Whether one is open.
  static bool Open();
  // A number that changes whenever what is kept must be let go: as one opens or ends, and at each
  // Forget. A cache that holds another number than this one holds nothing valid.
  static std::uint64_t Generation();
  // Lets go of everything kept, as after a rename: the names it touched are then looked up afresh.
  static void Forget();
};

// What was found for each key, kept while a KeptLookUps is open and let go as its generation
// changes.
template <class Key, class Value>
class KeptMap {
 public:
  // What is kept for `key`; null where nothing is, and always while none is open.
  const Value* Find(const Key& key) {
    Renew();
    const auto found = map_.find(key);
    return KeptLookUps::Open() && found != map_.end() ? &found->second : nullptr;
  }
  // Keeps `value` for `key` while one is open; what it returns stays valid until the next call.
  const Value& Keep(const Key& key, Value value) {
    Renew();
    if (!KeptLookUps::Open()) map_.clear();
    return map_.insert_or_assign(key, std::move(value)).first->second;
  }

 private:
  void Renew() {
    if (generation_ == KeptLookUps::Generation()) return;
    map_.clear();
    generation_ = KeptLookUps::Generation();
  }
  std::unordered_map<Key, Value> map_;
  std::uint64_t generation_ = 0;
};

// What was found for each key that may outlast a check or plan (what a text folds to, which depends
// on the text alone, or what its user finds still true of the disk before it takes it), let go
// between two of them, and at each use while none is open, once it holds many: what one check or
// plan finds stays for its whole length.
template <class Key, class Value>
class LastingMap {
 public:
  std::unordered_map<Key, Value>& Get() {
    if ((generation_ != KeptLookUps::Generation() || !KeptLookUps::Open()) && map_.size() > kMany) map_.clear();
    generation_ = KeptLookUps::Generation();
    return map_;
  }

 private:
  static constexpr std::size_t kMany = 4096;
  std::unordered_map<Key, Value> map_;
  std::uint64_t generation_ = 0;
};

// One thing found (the current folder, say), kept as KeptMap keeps what it holds: found afresh by
// `find` once in each check, plan or refresh, and at every call while none is open.
template <class Value>
class KeptOne {
 public:
  template <class Find>
  const Value& Get(Find find) {
    if (!KeptLookUps::Open() || generation_ != KeptLookUps::Generation()) {
      value_ = find();
      generation_ = KeptLookUps::Generation();
    }
    return value_;
  }

 private:
  Value value_{};
  std::uint64_t generation_ = 0;
};

#include "lib/companion/report/check_lines.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "lib/companion/report/check_words.h"
#include "lib/companion/words/companion_words.h"

namespace {

// The pieces one after the other, made at once in their size: a message may quote a line of any
// length, and grown a piece at a time it would hold up to three times the line while it grows.
std::string Message(std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  std::string message;
  message.reserve(size);
  for (const std::string_view piece : pieces) message += piece;
  return message;
}

// "[PathSwap2] or [PathSwap3]" with `joint` " or ", for every section the module reads.
std::string SectionNames(const char* joint) {
  std::string names;
  for (const Pass* pass : kPasses) names += (names.empty() ? "" : joint) + std::string("[") + pass->section + "]";
  return names;
}

// A section or key name that shows as one of ours, `ours`, but that the reader does not take for it.
// The name shown is `name` between `before` and `after`.
std::string LookAlike(std::string_view before, const std::string& name, std::string_view after, const std::string& ours,
                      const std::string& consequence) {
  return Message({before, name, after, " only looks like ", ours,
                  ": a character in it (a full-width digit, say) shows here as a plain one, but the reader compares "
                  "the characters themselves, so ",
                  consequence, ". Type it anew as ", ours, ", in plain letters."});
}

// Advice for a path under a key the module never reads: which keys of its section are free.
std::string FreeKeys(const CheckReport& report, const Pass& pass) {
  std::vector<std::string> free;
  for (const SectionReport& section : report.sections) {
    if (section.pass != &pass) continue;
    for (const PositionReport& position : section.positions) {
      if (position.keyState == KeyState::kMissing) free.push_back(PositionKey(position.position));
    }
  }
  if (free.empty()) return "All " + CountWord(kPositionCount) + " are taken: make room for the path, or leave it out.";
  return "Give the path a free one: " + ListInWords(free) + ".";
}

}  // namespace

template <class Words>
void LineFindings::Add(FindingCode code, unsigned line, const Words& words, const Pass* freeKeysOf) {
  Kind& kind = kinds_[code];
  ++kind.count;
  if (kind.lines.size() < kShownLines) kind.lines.push_back(line);
  if (kind.first.size() <= kWholeLines) {
    kind.first.push_back({{Level::kWarning, code, {}, line, words()}, freeKeysOf});
  }
}

void LineFindings::Judge(const ProfileLine& line) {
  if (line.kind == ProfileLine::kSection) Section(line);
  if (line.kind == ProfileLine::kKey) Key(line);
}

void LineFindings::Section(const ProfileLine& line) {
  inAnySection_ = true;
  section_ = nullptr;
  keysSeen_.clear();
  const Pass* read = nullptr;
  for (const Pass* pass : kPasses) {
    const LineMatch match = MatchLine(line, pass->section);
    if (match == LineMatch::kLookAlike) {
      Add(FindingCode::kUnreadSection, line.number, [&] {
        return LookAlike("[", line.name, "]", std::string("[") + pass->section + "]",
                         "the module never reads the keys below it");
      });
      return;
    }
    if (match == LineMatch::kTaken) read = pass;
  }
  if (read == nullptr) {
    Add(FindingCode::kUnreadSection, line.number, [&] {
      return Message({"The module never reads section [", line.name, "]; it reads only ", SectionNames(" and "), "."});
    });
    return;
  }
  for (const std::pair<const Pass*, unsigned>& seen : sectionsSeen_) {
    if (seen.first != read) continue;
    Add(FindingCode::kUnreadSection, line.number, [&] {
      return "[" + std::string(read->section) + "] appears a second time; only the first one (line " +
             std::to_string(seen.second) + ") is read, so the keys below this line are never read. Move them into the "
             "first.";
    });
    return;
  }
  sectionsSeen_.emplace_back(read, line.number);
  section_ = read;
}

void LineFindings::Key(const ProfileLine& line) {
  if (!line.hasEquals && section_ == nullptr) return NoKeyValue(line);
  if (!inAnySection_) {
    return Add(FindingCode::kUnreadKey, line.number, [&] {
      return Message({line.name, " stands before any section, so the module never reads it. Put it under ",
                      SectionNames(" or "), "."});
    });
  }
  if (section_ == nullptr) return;
  unsigned position = 0;
  for (unsigned candidate = kFirstPosition; candidate <= kLastPosition; ++candidate) {
    const LineMatch match = MatchLine(line, PositionKey(candidate));
    if (match == LineMatch::kLookAlike) {
      return Add(FindingCode::kUnreadKey, line.number, [&] {
        return LookAlike("", line.name, std::string(" in [") + section_->section + "]", PositionKey(candidate),
                         "the module never reads it");
      });
    }
    if (match == LineMatch::kTaken) position = candidate;
  }
  if (position == 0 && !line.hasEquals) return NoKeyValue(line);
  if (position == 0) {
    return Add(
        FindingCode::kUnreadKey, line.number,
        [&] {
          return Message({"The module never reads ", line.name, " of [", section_->section, "]: it reads only ",
                          KeyRange(), "."});
        },
        section_);
  }
  const auto seen = keysSeen_.find(position);
  if (seen != keysSeen_.end()) {
    return Add(FindingCode::kUnreadKey, line.number, [&] {
      return line.name + " appears a second time in [" + section_->section + "]; only the first one (line " +
             std::to_string(seen->second) + ") is read.";
    });
  }
  keysSeen_.emplace(position, line.number);
  if (!line.hasEquals) {
    Add(FindingCode::kUnreadableLine, line.number, [&] {
      return Message({"\"", line.text, "\" has no \"=\": the reader takes it for the key ", line.name,
                      " without a value, so the module reads the position as the path ", Quoted(kDefaultPath),
                      ". Write ", line.name, "=PATH, or delete the line."});
    });
  }
}

void LineFindings::NoKeyValue(const ProfileLine& line) {
  Add(FindingCode::kUnreadableLine, line.number, [&] {
    return Message({"\"", line.text, "\" is neither a [section] nor a key=value line, so the module never reads it."});
  });
}


void LineFindings::AddTo(CheckReport& report) const {
  std::vector<Finding> findings;
  for (const auto& [code, kind] : kinds_) {
    std::vector<Finding> first;
    for (const LineFinding& line : kind.first) {
      const Finding& kept = line.finding;
      first.push_back({kept.level, kept.code, kept.places, kept.line,
                       line.freeKeysOf == nullptr ? kept.message
                                                  : Message({kept.message, " ", FreeKeys(report, *line.freeKeysOf)})});
    }
    // The findings are moved on, not copied: a message may quote a long line.
    if (kind.count <= kWholeLines) {
      findings.insert(findings.end(), std::make_move_iterator(first.begin()), std::make_move_iterator(first.end()));
      continue;
    }
    std::vector<std::string> numbers;
    for (unsigned number : kind.lines) numbers.push_back(std::to_string(number));
    const size_t more = kind.count - numbers.size();
    Finding told = std::move(first.front());
    told.message = std::to_string(kind.count) + " lines are of this kind: " + TextOf(code).words + " (lines " +
                   (more > 0 ? Joined(numbers) + " and " + std::to_string(more) + " more" : ListInWords(numbers)) +
                   "). The first, line " + std::to_string(told.line) + ": " + told.message;
    findings.push_back(std::move(told));
  }
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  report.findings.insert(report.findings.end(), std::make_move_iterator(findings.begin()),
                         std::make_move_iterator(findings.end()));
}

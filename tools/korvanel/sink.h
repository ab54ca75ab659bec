// Where korvanel prints its text: a string that collects it, or its standard output or standard
// error (standard_streams.h). A sink of its own rather than a std::ostream: the first stream a
// program links brings the C++ runtime's streams and locale with it, some 900 KB of korvanel.exe.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

class Sink {
 public:
  Sink& operator<<(const std::string& text) {
    Put(text.data(), text.size());
    return *this;
  }
  Sink& operator<<(const char* text) {
    Put(text, std::strlen(text));
    return *this;
  }
  Sink& operator<<(char letter) {
    Put(&letter, 1);
    return *this;
  }
  // A whole number in decimal, as a stream writes it.
  template <class Number, std::enable_if_t<std::is_integral_v<Number> && !std::is_same_v<Number, char> &&
                                               !std::is_same_v<Number, bool>,
                                           int> = 0>
  Sink& operator<<(Number number) {
    return *this << std::to_string(number);
  }

 protected:
  ~Sink() = default;
  virtual void Put(const char* text, size_t size) = 0;
};

// A sink that keeps what it is given in `text`.
class StringSink final : public Sink {
 public:
  std::string text;

 private:
  void Put(const char* bytes, size_t size) override { text.append(bytes, size); }
};

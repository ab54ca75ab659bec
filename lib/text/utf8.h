// UTF-8, decoded in one place for the reader, the name rules and the companion: which bytes make
// one character, and how far a sequence that is none reaches, so that each caller decides what
// such bytes become (the reader a '?' as Wine's decoder makes it, the companion a \xNN, a
// command-line argument a refusal).
//
// A character is well-formed as the Unicode standard's table 3-7 has it: a byte 00-7F alone, or a
// lead byte C2-DF, E0-EF or F0-F4 followed by one, two or three continuation bytes (80-BF), of
// which the second must be A0-BF after E0, 80-9F after ED, 90-BF after F0 and 80-8F after F4. So
// no character has an overlong form, none is a surrogate (U+D800 to U+DFFF), none lies above
// U+10FFFF.
#pragma once

#include <cstddef>

namespace utf8 {

// The bytes that a character starting with `lead` takes: 1 for 00-7F; 2, 3 or 4 after a lead
// byte; 0 for a byte that starts none (80-C1, F5-FF).
constexpr unsigned SequenceLength(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
}

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct Decoded {
  unsigned length;  // bytes of the character; where there is none, of the lead byte and the
                    // continuation bytes that fit it, at least 1
  unsigned value;   // the character's, U+0000 to U+10FFFF; 0 where there is none
  bool wellFormed;
};

// What stands at `text`, which has `size` bytes left (at least 1).
inline Decoded Decode(const char* text, std::size_t size) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const unsigned length = SequenceLength(lead);
  if (length == 0) return {1, 0, false};
  unsigned value = length == 1 ? lead : lead & (0x7Fu >> length);  // the lead byte's own bits
  for (unsigned i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(i < size ? text[i] : 0);
    // The second byte's range is what keeps out overlong forms, surrogates and values too large.
    const unsigned lowest = i > 1 ? 0x80 : lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned highest = i > 1 ? 0xBF : lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (i >= size || next < lowest || next > highest) return {i, 0, false};
    value = value << 6 | (next & 0x3Fu);
  }
  return {length, value, true};
}

// Writes the UTF-8 spelling of `value` (U+0000 to U+10FFFF) to `out`; returns its length, 1 to 4.
inline unsigned Encode(unsigned value, char* out) {
  const unsigned length = value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
  if (length == 1) {
    out[0] = static_cast<char>(value);
    return 1;
  }
  static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  out[0] = static_cast<char>(kLead[length] | (value >> (6 * (length - 1))));
  for (unsigned i = 1; i < length; ++i) out[i] = static_cast<char>(0x80 | ((value >> (6 * (length - 1 - i))) & 0x3F));
  return length;
}

}  // namespace utf8

// Code page 437, the character set of the user databases and the bulletins, and UTF-8: the
// table of the upper half and the decoding of one UTF-8 sequence, with no allocation, for the
// readers of boards that store UTF-8 and for the tools.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textutil/counted_text.h"

namespace zorbelin {

// The Unicode code point of a code page 437 byte: codes below 0x80 are ASCII (controls
// included), the rest are the code page's accented letters, symbols and line characters.
[[nodiscard]] char32_t CodePointOfCp437(unsigned char byte);

// The code page 437 byte of a code point, or -1 when the code page lacks the character.
[[nodiscard]] int Cp437OfCodePoint(char32_t codePoint);

// Writes the UTF-8 form of a code point below U+10000 (every character of code page 437 is one)
// to out and returns its length, 1 to 3.
[[nodiscard]] std::size_t EncodeUtf8(char32_t codePoint, unsigned char (&out)[3]);

// Decodes the UTF-8 sequence at bytes[at], of count bytes in all, and moves at past it. False
// for a malformed, cut-short or overlong sequence, a surrogate or a code point past U+10FFFF;
// at is then moved past the first byte only.
[[nodiscard]] bool DecodeUtf8(const unsigned char* bytes, std::size_t count, std::size_t& at,
                              char32_t& codePoint);

// A UTF-8 text as code page 437, at most its first N characters: a character the code page
// lacks, and every byte of a malformed sequence, becomes '?'.
template <int N>
[[nodiscard]] Text<N> Cp437TextFromUtf8(const unsigned char* bytes, std::size_t count) {
  Text<N> text;
  for (std::size_t at = 0; at < count && !text.Full();) {
    char32_t codePoint = 0;
    const int byte = DecodeUtf8(bytes, count, at, codePoint) ? Cp437OfCodePoint(codePoint) : -1;
    text.Append(byte < 0 ? static_cast<unsigned char>('?') : static_cast<unsigned char>(byte));
  }
  return text;
}

}  // namespace zorbelin

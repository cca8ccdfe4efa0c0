// Code page 437, the character set of the user database and the bulletins, to and from UTF-8
// for the terminal and for CSV files: whole strings, the tools' form of textutil/cp437.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorbelin {

// Every byte has a character: codes below 0x80 are ASCII (controls included), the rest are
// code page 437's accented letters, symbols and line-drawing characters.
[[nodiscard]] std::string Utf8FromCp437(std::string_view cp437);

// False, with the byte offset of the culprit, for malformed UTF-8 or a character that code
// page 437 does not have.
[[nodiscard]] bool Cp437FromUtf8(std::string_view utf8, std::string& cp437, std::size_t& badOffset);

}  // namespace zorbelin

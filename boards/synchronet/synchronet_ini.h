// Synchronet's INI dialect, read as the board's own xpdev library reads main.ini: the text is
// taken in lines of at most 2048 bytes (a longer line goes on as a line of its own), each cut
// at a NUL byte, its line end taken off. A section is "[name]" (blanks first allowed, the name
// up to the last "]", trimmed); the first section of a name counts, matched without regard to
// case, and so are keys. A line whose first non-blank is ";" is a comment, "!eof" at a line's
// start ends the file. "key = value" is trimmed at both ends; in "key : value" (the earlier of
// "=" and ":" decides) only the blanks before the value go, a value in quotes loses them
// (up to the last quote), and C escapes in key and value are undone ("\\", "\x41", "\65"), a
// lone "\" at the end of either as the board's c_unescape_str takes it: the value ends there,
// and the key's goes on to take in the value.
// A key with nothing after it is as absent: the board takes the default.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorbelin {

// The longest value the board keeps, its NUL included (INI_MAX_VALUE_LEN).
inline constexpr std::size_t kSynchronetIniValueBytes = 1024;

enum class IniLookup : uint8_t {
  kDefault,     // no such key in the section (or no such section), or nothing after the key
  kValue,       // value holds what the board reads, which may be empty (data: "")
  kUnforeseen,  // a "key : value" line whose key and value both end in a lone "\": the board
                // reads on into what its buffer held before, and what it makes of the line
                // cannot be told
};

// How the board asks for the value: iniGetString (literals taken as above, the value cut at a
// 0xFF byte) or iniGetInteger and its kin (a ":" line read as a "=" line, the text whole).
enum class IniRead : uint8_t { kString, kNumber };

// The key in the first section called section (nullptr: the lines before any section) of the
// text's length bytes, as the board's iniGetString (or iniGetInteger) finds it. Reads nothing
// but the text and keeps nothing; its line buffers are on the stack.
[[nodiscard]] IniLookup FindSynchronetIniValue(const char* text, std::size_t length,
                                               const char* section, const char* key, IniRead read,
                                               char (&value)[kSynchronetIniValueBytes]);

// A number as the board's iniGetInteger (signed) or iniGetUInteger makes one of a value: 1 for
// a word true, yes or on, else C's strtol (strtoul) with its base from the text ("0x1A", "017").
[[nodiscard]] long SynchronetIniNumber(const char* value, bool isSigned);

}  // namespace zorbelin

/*
 * Converts whole strings between code page 437 and UTF-8 through one table of 128 code points.
 * Going out, a byte of 0x80 or more indexes the table and AppendUtf8 encodes the result; coming
 * back, DecodeUtf8 takes one character at a time and a linear search of the same table gives the
 * byte. Bytes below 0x80 pass unchanged both ways, controls included.
 */
#include "tools/cp437.h"

#include <cstdint>

namespace zorbelin {

namespace {

// The Unicode code points of bytes 0x80 to 0xFF; bytes below 0x80 are ASCII.
constexpr char32_t kHighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Stops at three bytes, enough because the table holds no code point above 0xFFFF: 0x2591 becomes
// E2 96 91.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Needs i < s.size(). On success i moves past the character; on failure it stays put, though cp
// may have been changed.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1Fu, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0Fu, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07u, min = 0x10000;
  } else {
    return false;
  }
  if (i + static_cast<std::size_t>(extra) >= s.size()) return false;  // cut short
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    // For C3 87, cp starts as 3, and (3 << 6) | 7 gives 0xC7.
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Refuses overlong forms (C0 80 would give 0, below its minimum of 0x80), values past the end of
  // Unicode, and surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += static_cast<std::size_t>(extra) + 1;
  return true;
}

std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) {
    const auto b = static_cast<unsigned char>(c);
    AppendUtf8(out, b < 0x80 ? char32_t{b} : kHighHalf[b - 0x80]);
  }
  return out;
}

// On failure cp437 keeps what was converted before the culprit.
bool Cp437FromUtf8(std::string_view utf8, std::string& cp437, std::size_t& badOffset) {
  cp437.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    // DecodeUtf8 moves i even when the table then lacks the character, so the offset is kept
    // first.
    const std::size_t start = i;
    char32_t cp;
    if (!DecodeUtf8(utf8, i, cp)) {
      badOffset = start;
      return false;
    }
    if (cp < 0x80) {
      cp437 += static_cast<char>(cp);
      continue;
    }
    int found = -1;
    for (int k = 0; k < 128; ++k)
      if (kHighHalf[k] == cp) found = k;
    if (found < 0) {
      badOffset = start;
      return false;
    }
    cp437 += static_cast<char>(0x80 + found);
  }
  return true;
}

}  // namespace zorbelin

/*
 * Converts whole strings by calling the single-character functions once per character.
 */
#include "tools/cp437_strings.h"

#include "textutil/cp437.h"

namespace zorbelin {

namespace {

// Three bytes are enough: every code page 437 character lies below 0x10000.
void AppendUtf8(std::string& out, char32_t cp) {
  unsigned char bytes[3];
  out.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(cp, bytes));
}

}  // namespace

std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) AppendUtf8(out, CodePointOfCp437(static_cast<unsigned char>(c)));
  return out;
}

bool Cp437FromUtf8(std::string_view utf8, std::string& cp437, std::size_t& badOffset) {
  cp437.clear();
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    char32_t cp;
    // -1 stands for both failures, malformed UTF-8 and a character with no byte; i may by then be
    // past the culprit, hence start.
    const int byte = DecodeUtf8(bytes, utf8.size(), i, cp) ? Cp437OfCodePoint(cp) : -1;
    if (byte < 0) {
      badOffset = start;
      return false;
    }
    cp437 += static_cast<char>(byte);
  }
  return true;
}

}  // namespace zorbelin

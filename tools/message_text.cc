/*
 * Copies text into a new string, writing backslash escapes for what a terminal or a one-line
 * message would act on. The public functions share Escape and differ in whether a backslash is
 * doubled and whether quotes go around the result.
 */
#include "tools/message_text.h"

#include "dosutil/path_form.h"
#include "textutil/cp437.h"

namespace zorbelin {

namespace {

// b is unsigned, so b >> 4 stays within 0 to 15: byte 0x9B gives the digits 9 and b.
void AppendHex(std::string& out, unsigned char b) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[b >> 4];
  out += kDigits[b & 0xF];
}

std::string Escape(std::string_view text, bool keepBackslash) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '\\' && keepBackslash) {
      out += '\\';
      ++i;
    } else if (b == '\r' || b == '\n' || b == '\t' || b == '\\' || b == '"') {
      out += '\\';
      out += b == '\r' ? 'r' : b == '\n' ? 'n' : b == '\t' ? 't' : static_cast<char>(b);
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      AppendHex(out, b);
      ++i;
    } else if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else {
      // DecodeUtf8 moves i, so start keeps where the sequence began. U+0085 (bytes C2 85) decodes
      // but lies below 0xA0, so both bytes come out as \xc2\x85.
      const std::size_t start = i;
      char32_t cp = 0;
      // A bad sequence leaves i past its first byte only, which is then written out alone.
      if (DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), i, cp) &&
          cp >= 0xA0) {
        out.append(text.substr(start, i - start));
      } else {
        for (std::size_t k = start; k < i; ++k) AppendHex(out, static_cast<unsigned char>(text[k]));
      }
    }
  }
  return out;
}

}  // namespace

std::string Escaped(std::string_view text) { return Escape(text, false); }

std::string EscapedPath(std::string_view text) { return Escape(text, IsPathSeparator('\\')); }

std::string Quoted(std::string_view text) { return "\"" + Escaped(text) + "\""; }

}  // namespace zorbelin

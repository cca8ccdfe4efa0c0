// The settings reader on arbitrary bytes, against a plain reading of its rules.
#include <cstdlib>
#include <memory>
#include <string>

#include "bulletin/settings.h"
#include "memory_platform.h"
#include "textutil/cp437.h"

namespace {

struct Expectation {
  std::string values[3];
  int tooLongLine = 0;  // the line that does not fit, 0 for none
  uint32_t length = 0;  // its length as a file name, 0 when it runs past what is read
};

// One UTF-8 sequence at text[i]: its code point and length, or length 0 when it is malformed,
// cut short, overlong, a surrogate or past U+10FFFF.
std::size_t Utf8At(const std::string& text, std::size_t i, char32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  std::size_t n = b(0) < 0x80                    ? 1
                  : b(0) >= 0xC2 && b(0) <= 0xDF ? 2
                  : b(0) >= 0xE0 && b(0) <= 0xEF ? 3
                  : b(0) >= 0xF0 && b(0) <= 0xF4 ? 4
                                                 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  cp = n == 1 ? b(0) : b(0) & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b(k) & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

// The three values by the rules: the text ends at code 26 or after the first 4096 bytes (cut
// when more follows), a line ends at CR LF, a lone CR or a lone LF. Line 1 is at most 32
// characters, converted from UTF-8 after a byte order mark; lines 2 and 3 lose their trailing
// blanks and may then hold at most 32.
Expectation Expected(const std::string& file) {
  constexpr std::size_t kLimit = zorbelin::kSettingsReadLimit;
  Expectation x;
  std::size_t end = std::min(file.find('\x1a'), file.size());
  const bool cut = end > kLimit;
  if (cut) end = kLimit;
  const std::string text = file.substr(0, end);
  std::size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t eol = text.find_first_of("\r\n", pos);
    const std::string line = text.substr(pos, eol == std::string::npos ? end - pos : eol - pos);
    const bool lineCut = eol == std::string::npos && cut;
    pos = eol == std::string::npos ? end : eol + 1;
    if (eol != std::string::npos && text[eol] == '\r' && pos < end && text[pos] == '\n') ++pos;
    if (i == 0) {
      if (line.rfind("\xEF\xBB\xBF", 0) != 0) {
        x.values[0] = line.substr(0, 32);
      } else {
        for (std::size_t at = 3; at < line.size() && x.values[0].size() < 32;) {
          char32_t cp = 0;
          const std::size_t n = Utf8At(line, at, cp);
          const int byte = n == 0 ? -1 : zorbelin::Cp437OfCodePoint(cp);
          x.values[0] += byte < 0 ? '?' : static_cast<char>(byte);
          at += n == 0 ? 1 : n;
        }
      }
      if (lineCut) {
        x.tooLongLine = 1;
        return x;
      }
      continue;
    }
    const std::size_t last = line.find_last_not_of(' ');
    const std::size_t length = last == std::string::npos ? 0 : last + 1;
    if (lineCut || length > 32) {
      x.tooLongLine = i + 1;
      x.length = lineCut ? 0 : static_cast<uint32_t>(length);
      return x;
    }
    x.values[i] = line.substr(0, length);
  }
  return x;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorbelin;
  testing::MemoryPlatform platform;
  platform.files["ZORBELIN.DAT"] = testing::Bytes(data, data + size);
  auto settings = std::make_unique<RunSettings>();
  settings->SettingsFileName = SettingFileName("ZORBELIN.DAT");
  const Stop stop = ReadSettings(platform, *settings);
  const Expectation x = Expected(std::string(reinterpret_cast<const char*>(data), size));
  if (x.tooLongLine == 0 ? bool(stop)
                         : stop.code != kInvalidData || !(stop.site == site::kSettingsLineTooLong))
    std::abort();
  if (settings->settingsLineTooLong.line != x.tooLongLine ||
      settings->settingsLineTooLong.length != x.length)
    std::abort();
  if (settings->TitlePrefix.Length() > 32 || settings->TitlePrefix.View() != x.values[0])
    std::abort();
  // The file names as the host takes them.
  const SettingFileName* got[2] = {&settings->WeekFileName, &settings->MonthFileName};
  for (int i = 0; i < 2; ++i) {
    if (got[i]->View().Length() > 32 ||
        got[i]->View().View() != SettingFileName(TextView(x.values[i + 1].c_str())).View().View())
      std::abort();
  }
  if (platform.OpenHandles() != 0) std::abort();
  return 0;
}

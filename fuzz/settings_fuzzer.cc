// The settings reader on arbitrary bytes, against a plain reading of the line rule.
#include <cstdlib>
#include <memory>
#include <string>

#include "bulletin/settings.h"
#include "memory_platform.h"

namespace {

// The three values by the rule: a line ends at CR LF, a lone CR or a lone LF, code 26 ends
// the text, at most 32 characters a value.
void Expected(const std::string& text, std::string (&values)[3]) {
  std::size_t pos = 0;
  const std::size_t end = text.find('\x1a') == std::string::npos ? text.size() : text.find('\x1a');
  for (std::string& v : values) {
    const std::size_t eol = text.find_first_of("\r\n", pos);
    const std::size_t stop = eol == std::string::npos || eol > end ? end : eol;
    v = pos < stop ? text.substr(pos, std::min<std::size_t>(stop - pos, 32)) : "";
    pos = stop < end ? stop + 1 : end;
    if (stop < end && text[stop] == '\r' && pos < end && text[pos] == '\n') ++pos;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorbelin;
  testing::MemoryPlatform platform;
  platform.files["ZORBELIN.DAT"] = testing::Bytes(data, data + size);
  auto state = std::make_unique<RunState>();
  state->SettingsFileName = "ZORBELIN.DAT";
  if (ReadSettings(platform, *state)) std::abort();
  std::string expected[3];
  Expected(std::string(reinterpret_cast<const char*>(data), size), expected);
  const SettingText* got[3] = {&state->TitlePrefix, &state->WeekFileName, &state->MonthFileName};
  for (int i = 0; i < 3; ++i) {
    if (got[i]->Length() > 32 || got[i]->View() != expected[i]) std::abort();
  }
  if (platform.OpenHandles() != 0) std::abort();
  return 0;
}

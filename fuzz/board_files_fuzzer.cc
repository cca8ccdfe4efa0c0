// The readers of the boards' user databases on arbitrary file bytes (and arbitrary board
// settings beside them): they end with no stop or "not of the format", hand out users
// numbered one by one with names of at most 24 characters, list only users with a valid
// birth date, and leave no file open.
#include <cstdlib>
#include <cstring>

#include "boards/board_files.h"
#include "boards/board_formats.h"
#include "boards/board_reader.h"
#include "memory_platform.h"

namespace {

class Checker final : public zorbelin::BoardUserVisitor {
 public:
  explicit Checker(uint32_t first) : next(first) {}
  void Visit(const zorbelin::BoardUser& u) override {
    if (u.number != next++) std::abort();
    if (u.name.Length() > 24) std::abort();
    if (u.skip == zorbelin::SkipReason::kListed &&
        (u.birthDate < zorbelin::kFirstValidDay || u.birthDate > zorbelin::kLastValidDay))
      std::abort();
  }

 private:
  uint32_t next;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorbelin;
  if (size < 3) return 0;
  // The formats of fixed-size records, taken from the table in its order.
  static BoardFormat formats[8];
  static std::size_t fixed = 0;
  if (fixed == 0) {
    std::size_t count = 0;
    const BoardFormatRow* rows = BoardFormatRows(count);
    for (std::size_t i = 0; i < count; ++i)
      if (rows[i].sites != nullptr && fixed < sizeof formats / sizeof formats[0])
        formats[fixed++] = rows[i].format;
  }
  BoardSource source;
  source.format = formats[data[0] % fixed];
  source.realNames = (data[0] & 0x10) != 0;
  source.runYear = 2026;
  std::strcpy(source.path, "b/d/u/f");
  // data[1] bytes of settings (main.ini or config.json), the rest the database.
  const std::size_t settings = data[1] < size - 2 ? data[1] : size - 2;
  testing::MemoryPlatform platform;
  platform.date = {2026, 6, 1};
  platform.directories = {"b", "b/d", "b/d/u", "b/d/u/../..", "b/d/u/../../ctrl", "b/d/u/.."};
  const testing::Bytes settingsBytes(data + 2, data + 2 + settings);
  // The settings where the format's reader looks for them, beside the database.
  char config[kMaxPathLength];
  if (ConfigPathOf(source.path, "", RowOf(source.format).config, config))
    platform.files[config] = settingsBytes;
  platform.files["b/d/u/f"] = testing::Bytes(data + 2 + settings, data + size);
  if (data[0] & 0x20) platform.maxReadChunk = 1 + data[1] * 131u;
  Checker checker(1);
  const Stop s = ReadBoardUsers(platform, source, checker);
  if (s && s.code != kInvalidFormat) std::abort();
  if (platform.OpenHandles() != 0) std::abort();
  return 0;
}

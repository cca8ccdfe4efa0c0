// FitName, FitShownName and the bulletin writer on arbitrary name lists and title prefixes.
#include <cstdlib>
#include <memory>
#include <string>

#include "bulletin/bulletin_writer.h"
#include "memory_platform.h"
#include "textutil/shown_fit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorbelin;
  if (size < 3) return 0;
  auto settings = std::make_unique<RunSettings>();
  auto lists = std::make_unique<RunLists>();
  const auto source = std::make_unique<RunSource>();
  settings->WeekFileName = SettingFileName("W");
  settings->MonthFileName = SettingFileName("M");
  const BulletinKind kind = data[0] & 1 ? BulletinKind::kWeek : BulletinKind::kMonth;
  const std::size_t prefix = data[1] % 40;
  settings->TitlePrefix = SettingText::FromBytes(data + 2, std::min(prefix, size - 2));
  // The rest: names separated by byte 0xFF, each up to 24 bytes; the list repeats them to a
  // count picked by the input.
  std::size_t pos = 2 + std::min(prefix, size - 2);
  const int slots = kind == BulletinKind::kWeek ? kWeekSlots : kMonthSlots;
  const int count = pos < size ? (data[pos++] * 8) % (slots + 1) : 0;
  std::vector<NameText> names;
  while (pos < size) {
    std::size_t end = pos;
    while (end < size && data[end] != 0xFF) ++end;
    names.push_back(NameText::FromBytes(data + pos, end - pos));
    pos = end + 1;
  }
  if (names.empty()) names.emplace_back();
  for (int i = 1; i <= count; ++i) {
    const NameText& n = names[static_cast<std::size_t>(i) % names.size()];
    const NameText fitted = FitName(n, kCellWidth);
    if (fitted.Length() != kCellWidth) std::abort();
    // Fitted by the columns a board shows: as wide on its screen, and FitName's bytes where
    // the board shows every byte as a column.
    if (ShownColumns(FitShownName(n, kCellWidth, "@AT@"), "@AT@") != kCellWidth) std::abort();
    if (!(FitShownName(n, kCellWidth, "") == fitted)) std::abort();
    if (kind == BulletinKind::kWeek) {
      lists->WeekList.slot[i] = n;
    } else {
      lists->MonthList.slot[i] = n;
    }
  }
  (kind == BulletinKind::kWeek ? lists->WeekCount : lists->MonthCount) =
      static_cast<uint16_t>(count);

  testing::MemoryPlatform platform;
  if (WriteBulletin(platform, *settings, *lists, *source, kind)) std::abort();
  const std::string file = platform.File(kind == BulletinKind::kWeek ? "W" : "M");
  const std::string credit = std::string("Produced by Zorbelin (") + CreditContact + ")  ";
  const std::size_t rows = static_cast<std::size_t>(count + 3) / 4;
  if (file.size() != 79 * (4 + rows) + credit.size()) std::abort();
  for (std::size_t line = 0; line < 4 + rows; ++line) {
    if (file.compare(line * 79 + 77, 2, "\r\n") != 0) std::abort();
  }
  if (file.compare(file.size() - credit.size(), credit.size(), credit) != 0) std::abort();
  return 0;
}

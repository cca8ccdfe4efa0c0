#include "bulletin/bulletin_writer.h"

#include <cassert>

#include "boards/board_formats.h"
#include "bulletin/console_out.h"
#include "dosutil/file_name.h"
#include "dosutil/platform.h"
#include "dosutil/text_file.h"
#include "stop/op_sites.h"
#include "textutil/shown_fit.h"
#include "textutil/text_fields.h"

namespace zorbelin {

namespace {

constexpr unsigned char kBlank = ' ';
constexpr unsigned char kDoubleVertical = 0xBA;
constexpr unsigned char kSingleVertical = 0xB3;
constexpr unsigned char kDoubleHorizontal = 0xCD;
constexpr int kInnerWidth = 75;
constexpr int kSegmentWidth = 18;  // the blank and the cell between two dividers

// One line of the box with its line end: left wall, four segments of double horizontal line
// with a divider between each two, right wall.
struct BoxLine {
  unsigned char bytes[kLineWidth + 2];
};

constexpr BoxLine MakeBorder(unsigned char left, unsigned char divider, unsigned char right) {
  BoxLine line{};
  int n = 0;
  line.bytes[n++] = left;
  for (int segment = 0; segment < 4; ++segment) {
    if (segment > 0) line.bytes[n++] = divider;
    for (int i = 0; i < kSegmentWidth; ++i) line.bytes[n++] = kDoubleHorizontal;
  }
  line.bytes[n++] = right;
  line.bytes[n++] = '\r';
  line.bytes[n++] = '\n';
  return line;
}

constexpr BoxLine kTopBorder = MakeBorder(0xC9, kDoubleHorizontal, 0xBB);
constexpr BoxLine kDividerLine = MakeBorder(0xCC, 0xD1, 0xB9);
constexpr BoxLine kBottomBorder = MakeBorder(0xC8, 0xCF, 0xBC);

// The number of name rows for count names: four to a row, filled by columns.
int NameRows(uint16_t count) { return static_cast<uint16_t>(count + 3u) / 4; }

// The credit text around CreditContact.
constexpr char kCreditStart[] = "Produced by Zorbelin (";
constexpr char kCreditEnd[] = ")  ";

// A name row: each cell padded to the columns the board shows (oneColumn, from the board's row,
// shows as one column; empty: every byte is one), so that a cell may take more bytes than
// columns and the walls still stand in their columns on the board's screen.
struct NameLine {
  unsigned char bytes[4 * (2 + kMaxTextLength) + 3];
  std::size_t length = 0;
};

// Whether name holds no oneColumn sequence: then its cell is FitName's bytes.
bool OneByteColumns(TextView name, TextView oneColumn) {
  return oneColumn.Empty() || ShownColumns(name, oneColumn) == name.Length();
}

NameLine NameRow(NameListView list, int row, int rows, TextView oneColumn) {
  NameLine line;
  std::size_t& n = line.length;
  for (int column = 0; column < 4; ++column) {
    line.bytes[n++] = column == 0 ? kDoubleVertical : kSingleVertical;
    line.bytes[n++] = kBlank;
    const NameText& name = list[row + column * rows];
    if (OneByteColumns(name, oneColumn)) {
      FitNameInto(name, kCellWidth, line.bytes + n);
      n += kCellWidth;
      continue;
    }
    const Text<kMaxTextLength> cell = FitShownName(name, kCellWidth, oneColumn);
    for (int i = 0; i < cell.Length(); ++i) line.bytes[n++] = cell[i];
  }
  line.bytes[n++] = kDoubleVertical;
  line.bytes[n++] = '\r';
  line.bytes[n++] = '\n';
  return line;
}

// The bytes that the cells of count names take beyond their columns on such a board.
uint64_t ShownExtraBytes(NameListView list, uint16_t count, TextView oneColumn) {
  if (oneColumn.Empty()) return 0;  // every board but a few: no name to look at
  uint64_t extra = 0;
  for (int i = 1; i <= count; ++i)
    if (!OneByteColumns(list[i], oneColumn))
      extra +=
          static_cast<uint64_t>(FitShownName(list[i], kCellWidth, oneColumn).Length()) - kCellWidth;
  return extra;
}

struct BulletinParts {
  const char* title;
  const SettingFileName& fileName;
  NameListView list;
  uint16_t count;
  const BulletinSites& sites;
  TextView oneColumn;  // see NameRow; empty: every byte is a column
};

Stop WriteBox(TextFileWriter& file, const RunSettings& settings, const BulletinParts& parts) {
  const BulletinSites& sites = parts.sites;
  const char* name = parts.fileName.CStr();
  if (Stop s = Checked(file.Write(kTopBorder.bytes, sizeof kTopBorder.bytes), sites.topBorder,
                       FileStep::kWrite, name))
    return s;

  Text<kMaxTextLength> title;
  title.Append(kDoubleVertical);
  title.Append(Center(Join(settings.TitlePrefix, parts.title), kInnerWidth));
  title.Append(kDoubleVertical);
  title.Append('\r');
  title.Append('\n');
  if (Stop s = Checked(file.Write(title), sites.title, FileStep::kWrite, name)) return s;

  if (Stop s = Checked(file.Write(kDividerLine.bytes, sizeof kDividerLine.bytes), sites.divider,
                       FileStep::kWrite, name))
    return s;
  const int rows = NameRows(parts.count);
  for (int row = 1; row <= rows; ++row) {
    const NameLine line = NameRow(parts.list, row, rows, parts.oneColumn);
    if (Stop s =
            Checked(file.Write(line.bytes, line.length), sites.nameRow, FileStep::kWrite, name))
      return s;
  }
  if (Stop s = Checked(file.Write(kBottomBorder.bytes, sizeof kBottomBorder.bytes),
                       sites.bottomBorder, FileStep::kWrite, name))
    return s;
  return CreditLine(file, sites, name);
}

}  // namespace

void FitNameInto(TextView name, int width, unsigned char* cell) {
  // Trimmed before it is cut to 24, so that blanks in front never cost a name its end.
  int start = 0;
  int end = name.Length();
  while (end > 0 && name[end - 1] <= kBlank) --end;
  while (start < end && name[start] <= kBlank) ++start;
  if (end - start > NameText::kMax) end = start + NameText::kMax;
  int blank = start;
  while (blank < end && name[blank] != kBlank) ++blank;
  int n = 0;
  if (end - start > width && blank < end) {
    if (n < width) cell[n++] = name[start];
    if (n < width) cell[n++] = '.';
    start = blank;
  }
  for (int i = start; i < end && n < width; ++i) cell[n++] = name[i];
  while (n < width) cell[n++] = kBlank;
}

NameText FitName(TextView name, int width) {
  assert(width >= 0 && width <= NameText::kMax && "a cell holds 0 to 24 characters");
  unsigned char cell[NameText::kMax];
  FitNameInto(name, width, cell);
  return NameText::FromBytes(cell, static_cast<std::size_t>(width));
}

Stop CreditLine(TextFileWriter& file, const BulletinSites& sites, const char* name) {
  Text<kMaxTextLength> credit = kCreditStart;
  credit.Append(CreditContact);
  credit.Append(kCreditEnd);
  return Checked(file.Write(credit), sites.credit, FileStep::kWrite, name);
}

namespace {

// --dry-run: the name judged as its creation would judge it, creating nothing, then the
// bulletin's bytes shown on standard output as zorbelin-users show shows the file.
Stop ShowBulletin(ReplacementRole& platform, OutputRole& output, TextFileWriter& file,
                  const RunSettings& settings, const BulletinParts& parts) {
  const char* name = parts.fileName.CStr();
  if (Stop s =
          Checked(platform.CheckReplacement(name), parts.sites.create, FileStep::kCreate, name))
    return s;
  file.ShowOnStandardOutput(output.StandardOutputTerminal());
  if (Stop s = WriteBox(file, settings, parts)) return s;
  return Checked(file.EndShown(), parts.sites.shown, FileStep::kWrite, kStandardOutputName);
}

Stop WriteBulletinFile(ReplacementRole& platform, OutputRole& output, const RunSettings& settings,
                       const RunLists& lists, const RunSource& source, BulletinKind kind,
                       bool nameLater) {
  const bool week = kind == BulletinKind::kWeek;
  const BulletinParts parts{week ? " USER BIRTHDAYS THIS WEEK" : " USER BIRTHDAYS THIS MONTH",
                            week ? settings.WeekFileName : settings.MonthFileName,
                            week ? NameListView(lists.WeekList) : NameListView(lists.MonthList),
                            week ? lists.WeekCount : lists.MonthCount,
                            week ? kWeekBulletinSites : kMonthBulletinSites,
                            TextView(RowOf(source.database.format).oneColumn)};
  const BulletinSites& sites = parts.sites;

  unsigned char buffer[kBulletinBufferSize];
  TextFileWriter file(platform, output, buffer, sizeof buffer);
  if (source.dryRun) return ShowBulletin(platform, output, file, settings, parts);
  // The new bulletin takes the old one's name only once it is complete: a failure leaves
  // callers yesterday's bulletin, never half of today's (but see the host on a bulletin it
  // writes in place).
  const char* name = parts.fileName.CStr();
  if (Stop s = Checked(file.CreateReplacement(name), sites.create, FileStep::kCreate, name))
    return s;
  const uint64_t length =
      BulletinLength(parts.count) + ShownExtraBytes(parts.list, parts.count, parts.oneColumn);
  if (Stop s = Checked(file.Reserve(length), sites.reserve, FileStep::kMakeRoom, name)) return s;
  if (Stop s = WriteBox(file, settings, parts)) return s;
  if (Stop f = Checked(file.Flush(), sites.flush, FileStep::kWrite, name)) return f;
  CommitStep step = CommitStep::kClose;
  const DosError e = file.Commit(step, nameLater);
  // The cut to length is a write; the bulletin made durable, or the name it took, a save.
  switch (step) {
    case CommitStep::kCut:
      return Checked(e, sites.cut, FileStep::kWrite, name);
    case CommitStep::kSync:
      return Checked(e, sites.sync, FileStep::kSave, name);
    case CommitStep::kName:
      return Checked(e, sites.replace, FileStep::kPutInPlace, name);
    case CommitStep::kSyncDirectory:
      return Checked(e, sites.syncDirectory, FileStep::kSave, name);
    case CommitStep::kClose:
      break;
  }
  return Checked(e, sites.close, FileStep::kClose, name);
}

}  // namespace

uint64_t BulletinLength(uint16_t count) {
  // The borders, title and divider lines and the name rows, each with its line end, then the
  // credit text.
  const uint64_t lines = 4 + static_cast<uint64_t>(NameRows(count));
  return lines * sizeof(BoxLine::bytes) + sizeof kCreditStart - 1 + sizeof CreditContact - 1 +
         sizeof kCreditEnd - 1;
}

Stop WriteBulletin(ReplacementRole& platform, OutputRole& output, ConsoleRole& console,
                   const RunSettings& settings, const RunLists& lists, const RunSource& source,
                   BulletinKind kind, bool nameLater) {
  const Stop s = WriteBulletinFile(platform, output, settings, lists, source, kind, nameLater);
  // A write blocked on a FIFO that nobody reads ends when a break request interrupts it.
  if (s.kind == Stop::Kind::kIoFailure && console.BreakRequested()) return BreakStop(console);
  return s;
}

Stop WriteBulletin(Platform& platform, const RunSettings& settings, const RunLists& lists,
                   const RunSource& source, BulletinKind kind, bool nameLater) {
  return WriteBulletin(platform, platform, platform, settings, lists, source, kind, nameLater);
}

}  // namespace zorbelin

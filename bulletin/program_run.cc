#include "bulletin/program_run.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "boards/board_find.h"
#include "boards/board_formats.h"
#include "boards/board_reader.h"
#include "boards/display_codes.h"
#include "bulletin/birthday_windows.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/confined_name.h"
#include "bulletin/console_out.h"
#include "bulletin/failure_line.h"
#include "bulletin/settings.h"
#include "bulletin/version.h"
#include "calendar/today.h"
#include "dosutil/dos_queries.h"
#include "dosutil/file_name.h"
#include "dosutil/platform.h"

namespace zorbelin {

namespace {

using Message = Text<kMaxTextLength>;

constexpr unsigned char kBell = 7;

Message Line(const char* a, TextView b = {}) {
  Message m = a;
  m.Append(b);
  m.Append('\r');
  m.Append('\n');
  return m;
}

void AppendListFull(Message& m, const char* which, uint64_t missed) {
  if (missed == 0) return;
  char line[80];
  std::snprintf(line, sizeof line, "%s list full: %llu more birthdays not listed\r\n", which,
                static_cast<unsigned long long>(missed));
  m.Append(Message(line));
}

// The lists that found no room, the week's line first, in one write: a console that fails it
// stops the run at the first line's site.
Stop SayListsFull(Platform& platform, const RunLists& lists) {
  Message m;
  AppendListFull(m, "Week", lists.weekMissed);
  AppendListFull(m, "Month", lists.monthMissed);
  if (m.Empty()) return {};
  return Say(platform, m, lists.weekMissed != 0 ? site::kWeekListFull : site::kMonthListFull);
}

Stop ReadUsers(Platform& platform, const RunWindows& windows, RunLists& lists, RunSource& source,
               const char* path) {
  BirthdayVisitor visitor(windows, lists);
  const BoardFormatRow& row = RowOf(source.database.format);
  if (row.readRecords != nullptr)
    return row.readRecords(platform, path, visitor, source.database.Named());
  // Two-digit years are read against the date the windows were computed from.
  source.database.runYear = windows.todayDate.year;
  const bool found = source.database.config[0] != '\0';
  NameConfigBeside(source.database);
  const Stop s = ReadBoardUsers(platform, source.database, visitor);
  // The source stays as the command line gave it, but for the path its stop names.
  if (!found && s.file != source.database.config) source.database.config[0] = '\0';
  return s;
}

// --board: the probes run here, before the settings are read and the run's lists are used.
// They may allocate (nlohmann's lexer keeps the text of one JSON token), bounded by their
// inputs: each configuration file is read whole into a fixed buffer of kBoardConfigBytes.
Stop FindNamedBoard(Platform& platform, RunSource& source) {
  if (source.database.boardDir[0] == '\0') return {};
  if (Stop s = FindBoard(platform, source.database, source.finding)) return s;
  Message m = Text<kMaxTextLength>(source.finding.board);
  m.Append(" board: ");
  // The database's path comes from the board's configuration: shown as any name from a file.
  m.Append(ConsoleName(platform, Text<kMaxTextLength>::FromBytes(
                                     reinterpret_cast<const unsigned char*>(source.finding.shown),
                                     std::strlen(source.finding.shown))));
  m.Append(" (");
  m.Append(source.finding.setting);
  m.Append(')');
  // The line end always fits: the name is cut first.
  if (m.Length() > kMaxTextLength - 2) m = m.First(kMaxTextLength - 2);
  m.Append('\r');
  m.Append('\n');
  return Say(platform, m, site::kBoardFound);
}

// Bulletin names that another user's settings hand to a privileged run go no further than that
// user could go: both are judged before the database is read or a bulletin created, the month's
// first, as the bulletins are written.
Stop RefuseNamesBeyondTheirWriter(const RunSettings& settings) {
  if (!settings.namesConfined) return {};
  for (const auto& [name, sites] : {std::pair{&settings.MonthFileName, &kMonthBulletinSites},
                                    std::pair{&settings.WeekFileName, &kWeekBulletinSites}}) {
    if (!StaysInRunDirectory(name->CStr()))
      return Checked(kAccessDenied, sites->create, FileStep::kCreate, name->CStr());
  }
  return {};
}

// --board: a bulletin name the board found would not show as code page 437 gets a note naming
// one it would, so that the sysop need not learn each board's rules by a garbled box.
Stop AdviseBulletinNames(Platform& platform, const RunSettings& settings, const RunSource& source) {
  if (source.database.boardDir[0] == '\0') return {};
  for (const SettingFileName* name : {&settings.WeekFileName, &settings.MonthFileName}) {
    const BulletinNameAdvice advice = AdviseBulletinName(source.database.format, name->View());
    if (advice.showsAsCp437) continue;
    Message m = "Note: ";
    m.Append(source.finding.board);
    m.Append(" would not show ");
    m.Append(Text<40>(ConsoleName(platform, name->View())));
    m.Append(" as code page 437; a name such as ");
    m.Append(Text<40>(ConsoleName(platform, advice.suggestion)));
    m.Append(Line(" it shows as code page 437."));
    if (Stop s = Say(platform, m, site::kBulletinNameNote)) return s;
  }
  return {};
}

// "This month's birthdays written to ZORBELIN.MON"; in a dry run, where they would be.
Message WrittenLine(Platform& platform, const RunSource& source, const char* which,
                    const SettingFileName& name) {
  Message m = which;
  m.Append(TextView(source.dryRun ? " would be written to " : " written to "));
  m.Append(Line("", ConsoleName(platform, name.View())));
  return m;
}

// After the month bulletin: its line, the week bulletin and its line.
Stop SayMonthAndWriteWeek(Platform& platform, const RunSettings& settings, const RunLists& lists,
                          const RunSource& source) {
  if (Stop s = Say(platform,
                   WrittenLine(platform, source, "This month's birthdays", settings.MonthFileName),
                   site::kMonthWritten))
    return s;
  if (Stop s = WriteBulletin(platform, settings, lists, source, BulletinKind::kWeek)) return s;
  return Say(platform,
             WrittenLine(platform, source, "This week's birthdays", settings.WeekFileName),
             site::kWeekWritten);
}

}  // namespace

Stop RunProgram(Platform& platform, RunState& state) {
  InitDosUtil();
  RunSettings& settings = state.settings;
  RunSource& source = state.source;
  RunLists& lists = state.lists;
  // One reading of the date for the whole run, the date defaults and every window alike, so
  // that a run across midnight cannot mix two days. A date given on the command line stands
  // in for the system's, which is then not read at all.
  const SystemDate now = source.givenDate.year != 0 ? source.givenDate : platform.GetSystemDate();
  InitDateDefaults(now);

  if (Stop s = ClearScreen(platform)) return s;
  Message banner = Line("ZORBELIN, version ", Message(kVersion));
  banner.Append(Line(""));
  banner.Append(Line("Birthday bulletins for your board, from its user database."));
  banner.Append(Line("Written by the Zorbelin developers; free to use and to share."));
  banner.Append(Line(""));
  if (Stop s = Say(platform, banner, site::kBanner)) return s;
  if (source.dryRun) {
    if (Stop s =
            Say(platform, Line("Dry run: no file is written; the bulletins go to standard output."),
                site::kDryRunNote))
      return s;
  }
  if (Stop s = FindNamedBoard(platform, source)) return s;

  settings.TitlePrefix = SettingText();
  lists.WeekList.Clear(lists.WeekCount);
  lists.MonthList.Clear(lists.MonthCount);
  lists.WeekCount = lists.MonthCount = 0;
  lists.weekMissed = lists.monthMissed = 0;
  settings.SettingsFileName = SettingFileName("ZORBELIN.DAT");
  settings.UserFileName = SettingFileName("USERFILE.DAT");
  // The bulletins' defaults, which a line of the settings file that names no file leaves.
  settings.WeekFileName = SettingFileName("ZORBELIN.WEK");
  settings.MonthFileName = SettingFileName("ZORBELIN.MON");

  if (FileExists(platform, settings.SettingsFileName.CStr())) {
    if (Stop s = ReadSettings(platform, settings)) return s;
  } else {
    Message m;
    m.Append(settings.SettingsFileName.View());
    m.Append(Line(" missing."));
    if (Stop s = Say(platform, m, site::kSettingsMissing)) return s;
  }
  if (Stop s = AdviseBulletinNames(platform, settings, source)) return s;

  ComputeWindows(state.windows, DayOfSystemDate(now));

  // A database named on the command line keeps its whole path; the default name is a text.
  const char* path = source.database.Named() ? source.database.path : settings.UserFileName.CStr();
  if (!FileExists(platform, path)) {
    Message m = Line("");
    m.Append(kBell);
    // Cut so that the empty lines and line ends around it still fit the message.
    m.Append(Line("User data file missing! ",
                  Text<kMaxTextLength - 31>(ConsoleName(platform, Message(path)))));
    m.Append(Line(""));
    if (Stop s = Say(platform, m, site::kUserFileMissing)) return s;
    // Only the default database may be absent: one named on the command line is a mistake
    // that a nightly job must not report as success.
    if (!source.database.Named()) return {};
    return Checked(MissingFileError(platform, path), RowOf(source.database.format).open,
                   FileStep::kOpen, path);
  }

  if (Stop s = RefuseNamesBeyondTheirWriter(settings)) return s;
  if (Stop s = Say(platform, Line("Reading user database"), site::kReadingUserFile)) return s;
  if (Stop s = ReadUsers(platform, state.windows, lists, source, path)) return s;
  if (Stop s = SayListsFull(platform, lists)) return s;

  if (Stop s = WriteBulletin(platform, settings, lists, source, BulletinKind::kMonth, true))
    return s;
  // The month's name is made durable with the week's where they share a directory, else on its
  // own here: before the run ends, whatever becomes of the week.
  const Stop week = SayMonthAndWriteWeek(platform, settings, lists, source);
  const DosError e = platform.SyncDeferredNames();
  if (week) return week;
  return Checked(e, kMonthBulletinSites.syncDirectory, FileStep::kSave,
                 settings.MonthFileName.CStr());
}

int FinishRun(Platform& platform, const RunSettings& settings, const RunSource& source,
              const Stop& stop) {
  // Written once; if the console takes it no more, the report still tells the failure.
  const Message line = FailureLine(platform, settings, source, stop);
  if (!line.Empty())
    (void)platform.ConsoleWriteError(line.Data(), static_cast<std::size_t>(line.Length()));
  platform.ConsoleClose();
  switch (stop.kind) {
    case Stop::Kind::kNone:
      return 0;
    case Stop::Kind::kBreak:
      return kBreakExitStatus;
    case Stop::Kind::kIoFailure:
      break;
  }
  const FailureReport report = FormatFailureReport(stop.code, stop.site);
  platform.StandardOutputWrite(report.text, kReportLength);
  return stop.code;
}

}  // namespace zorbelin

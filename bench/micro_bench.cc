// Micro-benchmarks of the calendar, the date pictures, the birthday test and the bulletin
// writer; beside our calendar conversions, the C++20 standard library's on the same inputs,
// and the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bulletin/birthday_windows.h"
#include "bulletin/bulletin_writer.h"
#include "calendar/date_picture.h"
#include "calendar/today.h"
#include "dosutil/platform.h"

namespace {

using namespace zorbelin;
namespace chr = std::chrono;

// Inputs are drawn in turn with i++ % kInputs. As 4096 is a power of two, the remainder comes down
// to masking the low bits, so the indexing adds little to timings of a few nanoseconds.
constexpr std::size_t kInputs = 4096;

// Built on the first call and shared by the benchmarks after that. The fixed seed repeats the same
// days from run to run with the same standard library, so timings can be compared; both ends of
// the valid range can be drawn.
const std::vector<DayNumber>& Days() {
  static const std::vector<DayNumber> days = [] {
    std::mt19937 random(42);
    std::uniform_int_distribution<DayNumber> pick(kFirstValidDay, kLastValidDay);
    std::vector<DayNumber> v(kInputs);
    for (DayNumber& d : v) d = pick(random);
    return v;
  }();
  return days;
}

// Entry k is Days()[k] converted, so the two directions of conversion are timed over the same
// dates in the same order.
const std::vector<DMY>& Dates() {
  static const std::vector<DMY> dates = [] {
    std::vector<DMY> v;
    for (DayNumber d : Days()) v.push_back(DayNumberToDMY(d));
    return v;
  }();
  return dates;
}

// Ties the two calendars together: day number 0 is taken as 1 January 1600, so 2 January 1600 is 1
// and 1 January 1601 is 366, 1600 being a leap year.
constexpr chr::sys_days kDayZero = chr::year{1600} / chr::January / 1;

// DoNotOptimize makes the result count as used; without it the compiler could drop the conversion
// and time an empty loop.
void BM_DMYtoDayNumber(benchmark::State& state) {
  const auto& dates = Dates();
  std::size_t i = 0;
  for (auto _ : state) {
    const DMY& d = dates[i++ % kInputs];
    benchmark::DoNotOptimize(DMYtoDayNumber(d.day, d.month, d.year));
  }
}
BENCHMARK(BM_DMYtoDayNumber);

// The chrono dates are built before the loop, so that only the conversion to a day count is timed.
void BM_StdYearMonthDayToSysDays(benchmark::State& state) {
  std::vector<chr::year_month_day> ymd;
  for (const DMY& d : Dates())
    ymd.emplace_back(chr::year{d.year}, chr::month{static_cast<unsigned>(d.month)},
                     chr::day{static_cast<unsigned>(d.day)});
  std::size_t i = 0;
  for (auto _ : state) {
    // The implicit conversion to sys_days is the work being measured. Subtracting kDayZero then
    // gives a number on the same scale as ours, so both sides deliver the same kind of result.
    const chr::sys_days s = ymd[i++ % kInputs];
    benchmark::DoNotOptimize((s - kDayZero).count());
  }
}
BENCHMARK(BM_StdYearMonthDayToSysDays);

void BM_DayNumberToDMY(benchmark::State& state) {
  const auto& days = Days();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(DayNumberToDMY(days[i++ % kInputs]));
}
BENCHMARK(BM_DayNumberToDMY);

// The reverse direction: the offset to kDayZero is added first, since sys_days counts from 1970
// and our day numbers do not.
void BM_StdSysDaysToYearMonthDay(benchmark::State& state) {
  const auto& days = Days();
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(chr::year_month_day{kDayZero + chr::days{days[i++ % kInputs]}});
}
BENCHMARK(BM_StdSysDaysToYearMonthDay);

void BM_IncDate(benchmark::State& state) {
  const auto& days = Days();
  std::size_t i = 0;
  // The remainder keeps the starting day below 800,000, which is in the year 3790, before the
  // increments are added: day 800,001 would start from 1 instead.
  for (auto _ : state) benchmark::DoNotOptimize(IncDate(days[i++ % kInputs] % 800000, 3, 1, 1));
}
BENCHMARK(BM_IncDate);

void BM_DayNumberToText(benchmark::State& state) {
  const auto& days = Days();
  // Made once outside the loop, so that building the picture is not part of the time.
  const Picture picture = "mm-dd-yyyy";
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(DayNumberToText(picture, days[i++ % kInputs]));
}
BENCHMARK(BM_DayNumberToText);

// The texts are formatted beforehand with the same picture that reads them back, so each has the
// layout the parser expects and formatting stays out of the time.
void BM_TextToDayNumber(benchmark::State& state) {
  std::vector<Picture> texts;
  for (DayNumber d : Days()) texts.push_back(DayNumberToText("mm-dd-yyyy", d));
  const Picture picture = "mm-dd-yyyy";
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(TextToDayNumber(picture, texts[i++ % kInputs]));
}
BENCHMARK(BM_TextToDayNumber);

// The whole birthday test of one record, most of which match neither window.
void BM_BirthdayTest(benchmark::State& state) {
  auto windows = std::make_unique<RunWindows>();
  auto lists = std::make_unique<RunLists>();
  // These are globals, shared with the other benchmarks. They are set before ComputeWindows to the
  // month and year of the run date passed to it, 23 December 2026, so the setup does not hang on
  // what ran earlier.
  DefaultYear = 2026;
  DefaultMonth = 12;
  ComputeWindows(*windows, DMYtoDayNumber(23, 12, 2026));
  std::vector<UserRecord> records(kInputs);
  // All records carry the same six-character name and differ only in the birth day, so the
  // variation between them comes from the date alone.
  for (std::size_t k = 0; k < kInputs; ++k)
    SetUserFields(records[k], reinterpret_cast<const unsigned char*>("A User"), 6, Days()[k]);
  std::size_t i = 0;
  for (auto _ : state) {
    BirthdayTest(*windows, *lists, records[i++ % kInputs]);
    // The loop runs as often as the library likes, so matches would go on filling the lists. Both
    // counts return to zero when the month list comes within 8 slots of its end; the check itself
    // is part of the measured time.
    if (lists->MonthCount >= kMonthSlots - 8) lists->MonthCount = lists->WeekCount = 0;
  }
}
BENCHMARK(BM_BirthdayTest);

// Which windows a birth date falls in: looked up in the run's tables, and converted through
// the calendar as the tables are filled.
template <WindowMatch (*kMatch)(const RunWindows&, DayNumber)>
void BM_Match(benchmark::State& state) {
  auto run = std::make_unique<RunWindows>();
  DefaultYear = 2026;
  DefaultMonth = 12;
  ComputeWindows(*run, DMYtoDayNumber(23, 12, 2026));
  const auto& days = Days();
  std::size_t i = 0;
  // kMatch is a template argument, so the compiler knows which function is called and can inline
  // it; a pointer passed at run time could add an indirect call to both timings.
  for (auto _ : state) benchmark::DoNotOptimize(kMatch(*run, days[i++ % kInputs]));
}
// RatioReporter looks results up by these plain names. Without Name() the registered name would
// carry the template brackets, the lookup would miss and the ratio line would be left out
// silently.
BENCHMARK(BM_Match<MatchWindows>)->Name("BM_MatchWindows");
BENCHMARK(BM_Match<MatchWindowsByCalendar>)->Name("BM_MatchWindowsByCalendar");

// The windows and the tables of a run, once per run.
void BM_ComputeWindows(benchmark::State& state) {
  // One object is refilled on each pass, so its allocation is not timed.
  auto run = std::make_unique<RunWindows>();
  for (auto _ : state) {
    ComputeWindows(*run, DMYtoDayNumber(23, 12, 2026));
    benchmark::DoNotOptimize(run->dayMatch[0]);
  }
}
BENCHMARK(BM_ComputeWindows);

void BM_FitName(benchmark::State& state) {
  // The names run from 9 to 24 characters, with leading blanks, several words or no blank at all.
  // They are taken in turn, so the reported time is an average over these shapes.
  const NameText names[] = {"John Smith", "Alexandra Montgomery", "  Bob Lee",
                            "Jo Anne Elizabeth Carter", "Maximilianjohannsen"};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FitName(names[i++ % 5], kCellWidth));
}
BENCHMARK(BM_FitName);

// A host that throws the bytes away: the writer's own cost. It stands in for the three roles
// the writer takes: replacements, standard output and the console.
class NullHost final : public ReplacementRole, public OutputRole, public ConsoleRole {
 public:
  // The value of the handle does not matter here: none of the methods below looks at the one it is
  // given.
  DosError CreateReplacement(const char*, FileHandle& h) override {
    h = 3;
    return kNoError;
  }
  DosError Reserve(FileHandle, uint64_t) override { return kNoError; }
  DosError Commit(FileHandle, CommitStep&) override { return kNoError; }
  // Using the last byte keeps the compiler from treating the output as unused. n must be at least
  // 1, as b[n - 1] has no meaning for an empty write.
  DosError Write(FileHandle, const unsigned char* b, std::size_t n) override {
    benchmark::DoNotOptimize(b[n - 1]);
    return kNoError;
  }
  DosError Close(FileHandle) override { return kNoError; }
  void StandardOutputWrite(const char*, std::size_t) override {}
  bool StandardOutputWriteBytes(const char*, std::size_t) override { return true; }
  bool StandardErrorWriteBytes(const char*, std::size_t) override { return true; }
  bool StandardOutputIsTerminal() override { return false; }
  Terminal StandardOutputTerminal() override { return Terminal::kNone; }
  bool StandardOutputWriteText(const unsigned char*, std::size_t) override { return false; }
  DosError ConsoleClear() override { return kNoError; }
  DosError ConsoleWrite(const unsigned char*, std::size_t) override { return kNoError; }
  void ConsoleClose() override {}
  // Never reports a break, so this host gives the writer no such reason to end a bulletin early.
  bool BreakRequested() override { return false; }
  Terminal ConsoleTerminal() override { return Terminal::kNone; }
};

void BM_WriteBulletin2000Names(benchmark::State& state) {
  auto settings = std::make_unique<RunSettings>();
  auto lists = std::make_unique<RunLists>();
  const auto source = std::make_unique<RunSource>();
  settings->MonthFileName = SettingFileName("M");
  settings->TitlePrefix = "OAK HILL";
  // Slots are numbered from 1, so the loop runs up to and including kMonthSlots; MonthCount must
  // agree with the number filled.
  for (int k = 1; k <= kMonthSlots; ++k)
    lists->MonthList.slot[k] = ("User Number " + std::to_string(k)).c_str();
  lists->MonthCount = kMonthSlots;
  NullHost host;
  for (auto _ : state) {
    // The one host is passed three times, once for each role it plays.
    const Stop s =
        WriteBulletin(host, host, host, *settings, *lists, *source, BulletinKind::kMonth);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_WriteBulletin2000Names);

// Prints the usual table, then how our conversions compare with the standard library's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps each time by benchmark name before the usual table is printed; a later run of the same
  // name replaces the earlier one. The figures are in the run's time unit, which is nanoseconds
  // unless changed, and no benchmark here sets another.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The library calls this after the last run, when the map holds the times of both sides of a
  // pair.
  void Finalize() override {
    ConsoleReporter::Finalize();
    // A pair is skipped when a filter on the command line left out either side. The ratio is ours
    // over theirs: 2 ns against 4 ns prints 0.50, so below 1 ours is the faster.
    const auto ratio = [&](const char* ours, const char* theirs) {
      if (!ns.count(ours) || !ns.count(theirs)) return;
      std::printf("%-22s %6.2f ns   %-30s %6.2f ns   ratio %.2f\n", ours, ns[ours], theirs,
                  ns[theirs], ns[ours] / ns[theirs]);
    };
    std::printf("\nAgainst the standard library's civil calendar:\n");
    ratio("BM_DMYtoDayNumber", "BM_StdYearMonthDayToSysDays");
    ratio("BM_DayNumberToDMY", "BM_StdSysDaysToYearMonthDay");
    std::printf("\nThe birthday lookup against the conversion it replaces:\n");
    ratio("BM_MatchWindows", "BM_MatchWindowsByCalendar");
  }

 private:
  std::map<std::string, double> ns;
};

}  // namespace

// Written out, not left to the library's own main, because the reporter has to be handed to the
// run. Initialize comes first, as it takes the library's flags out of argv and they steer what is
// run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

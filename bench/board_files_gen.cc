// Writes a board's user database of N users for the source benchmark, with the files a board
// keeps beside it, built by the same record builders as the tests:
//   board-files-gen FORMAT N DIR    FORMAT: userfile synchronet synchronet-dat wwiv mystic
// Users are spread over the year, one in every 7 days of birth from 1930 to 2009; one in 50
// is skipped by the board's own rules (deleted). Prints the path to give to --users.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "board_file_builder.h"
#include "user_file_builder.h"

namespace fs = std::filesystem;
using namespace zorbelin::testing;

namespace {

constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct Birth {
  int day, month, year;
};
Birth BirthOf(int i) {
  const int m = i % 12 + 1;
  return {(i * 7) % kMonthDays[m - 1] + 1, m, 1930 + i % 80};
}

void Write(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Appends records one at a time so that memory stays small at any N.
template <typename Record>
void WriteRecords(const fs::path& path, const Bytes& header, int n, Record record) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header.data()),
            static_cast<std::streamsize>(header.size()));
  for (int i = 1; i <= n; ++i) {
    const Bytes r = record(i);
    out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: board-files-gen FORMAT N DIR\n");
    return 1;
  }
  const std::string format = argv[1];
  const int n = std::stoi(argv[2]);
  const fs::path dir = argv[3];
  const auto name = [](int i) { return "User " + std::to_string(i); };
  std::string path;
  if (format == "userfile") {
    path = "USERFILE.DAT";
    WriteRecords(dir / path, UserRecordBytes({}), n, [&](int i) {
      const Birth b = BirthOf(i);
      return UserRecordBytes(
          {name(i), i % 50 == 0 ? zorbelin::BadDate : Day(b.day, b.month, b.year)});
    });
  } else if (format == "synchronet") {
    path = "sbbs/data/user/user.tab";
    Write(dir / "sbbs/ctrl/main.ini", ToBytes("date_fmt=0\n"));
    WriteRecords(dir / path, {}, n, [&](int i) {
      const Birth b = BirthOf(i);
      char date[40];
      std::snprintf(date, sizeof date, "%04d%02d%02d", b.year, b.month, b.day);
      return SbbsLine(static_cast<uint32_t>(i), {name(i), "", date, i % 50 == 0 ? 1u : 0u, ""});
    });
  } else if (format == "synchronet-dat") {
    path = "sbbs/data/user/user.dat";
    Write(dir / "sbbs/ctrl/main.ini", ToBytes("date_fmt=0\n"));
    WriteRecords(dir / path, {}, n, [&](int i) {
      const Birth b = BirthOf(i);
      char date[40];
      std::snprintf(date, sizeof date, "%02d/%02d/%02d", b.month, b.day, b.year % 100);
      return SbbsDatRecord({name(i), "", date, i % 50 == 0 ? 1u : 0u, ""}, 0);
    });
  } else if (format == "wwiv") {
    path = "wwiv/data/user.lst";
    Write(dir / "wwiv/config.json", ToBytes("{\"config\": {\"userreclen\": 1024}}\n"));
    WriteRecords(dir / path, Bytes(1024, 0), n, [&](int i) {
      const Birth b = BirthOf(i);
      return WwivRecord(
          {name(i), "", static_cast<uint8_t>(i % 50 == 0 ? 1 : 0), b.month, b.day, b.year});
    });
  } else if (format == "mystic") {
    path = "mystic/data/users.dat";
    WriteRecords(dir / path, {}, n, [&](int i) {
      const Birth b = BirthOf(i);
      return MysticRecord({name(i), "", i % 50 == 0 ? 4u : 0u, JulianDay(b.day, b.month, b.year)});
    });
  } else {
    std::fprintf(stderr, "board-files-gen: unknown format %s\n", format.c_str());
    return 1;
  }
  std::printf("%s:%s\n", format.c_str(), path.c_str());
  return 0;
}

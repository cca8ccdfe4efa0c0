// Comma-separated values as spreadsheets write them: fields separated by commas, a field in
// double quotes may hold commas, line ends and doubled quotes; records end with LF or CR LF.
// The reader takes a text or a file, which it reads as it goes in blocks of its own, so that
// the memory it needs is bounded by the longest record it accepts, whatever the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dosutil/file_role.h"

namespace zorbelin {

class CsvReader {
 public:
  // A record of more bytes than this (line ends inside quotes included) is a bad line.
  static constexpr std::size_t kMaxRecordBytes = 64 * 1024;

  enum class Result {
    kRecord,     // fields holds the next record
    kEnd,        // no more records
    kBadLine,    // a quote never closed, or a record over kMaxRecordBytes; error says which
    kReadError,  // the file could not be read; readErrno() says why
  };

  explicit CsvReader(std::string_view whole) : text(whole) {}
  // Reads stream (not owned) from its current position.
  explicit CsvReader(std::FILE* stream) : file(stream), block(kBlockBytes) {}
  // Reads a file opened through opener (not owned) from its start; with copy, every block read
  // is also written there (a pipe's bytes kept for a second reading).
  CsvReader(FileRole& opener, FileHandle fileHandle, std::FILE* copy = nullptr)
      : file(copy), host(&opener), handle(fileHandle), block(kBlockBytes) {}

  [[nodiscard]] Result Next(std::vector<std::string>& fields, std::string& error);
  // The line the last record began on (from 1).
  [[nodiscard]] std::uint64_t line() const { return recordLine; }
  // The C library's error number of a failed read (0 when it gave none).
  [[nodiscard]] int readErrno() const { return lastErrno; }
  // The host's code for a failed read through it (kNoError otherwise).
  [[nodiscard]] DosError hostError() const { return lastHostError; }

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  // Makes at least one unread byte available; false at the end or after a read error.
  bool Fill();

  std::FILE* file = nullptr;  // read from, or with host the copy written
  FileRole* host = nullptr;
  FileHandle handle = kNoFile;
  uint64_t offset = 0;  // of the next block read through host
  DosError lastHostError = kNoError;
  std::vector<char> block;
  std::string_view text;  // the whole text, or the block read last
  std::size_t pos = 0;
  bool readFailed = false;
  int lastErrno = 0;
  std::uint64_t atLine = 1;
  std::uint64_t recordLine = 0;
};

// The value as one CSV field, quoted when it holds a comma, a quote or a line end.
[[nodiscard]] std::string CsvField(std::string_view value);

// A text as a CSV field that a spreadsheet opening the file shows as text and never runs as a
// formula: a value that begins with =, +, - or @, a tab or a CR (the characters of OWASP's
// advice on CSV injection), after any number of apostrophes, gets one apostrophe in front.
[[nodiscard]] std::string CsvTextField(std::string_view value);
// The text that CsvTextField made a field from: one leading apostrophe dropped where
// apostrophes are followed by one of those characters; any other field as it stands.
[[nodiscard]] std::string_view TextOfCsvField(std::string_view field);

}  // namespace zorbelin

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

  explicit CsvReader(std::string_view text) : text_(text) {}
  // Reads file (not owned) from its current position.
  explicit CsvReader(std::FILE* file) : file_(file), block_(kBlockBytes) {}
  // Reads a file opened through host (not owned) from its start; with copy, every block read
  // is also written there (a pipe's bytes kept for a second reading).
  CsvReader(FileRole& host, FileHandle handle, std::FILE* copy = nullptr)
      : file_(copy), host_(&host), handle_(handle), block_(kBlockBytes) {}

  [[nodiscard]] Result Next(std::vector<std::string>& fields, std::string& error);
  // The line the last record began on (from 1).
  [[nodiscard]] std::uint64_t line() const { return recordLine_; }
  // The C library's error number of a failed read (0 when it gave none).
  [[nodiscard]] int readErrno() const { return readErrno_; }
  // The host's code for a failed read through it (kNoError otherwise).
  [[nodiscard]] DosError hostError() const { return hostError_; }

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  // Makes at least one unread byte available; false at the end or after a read error.
  bool Fill();

  std::FILE* file_ = nullptr;  // read from, or with host_ the copy written
  FileRole* host_ = nullptr;
  FileHandle handle_ = kNoFile;
  uint64_t offset_ = 0;  // of the next block read through host_
  DosError hostError_ = kNoError;
  std::vector<char> block_;
  std::string_view text_;  // the whole text, or the block read last
  std::size_t pos_ = 0;
  bool readFailed_ = false;
  int readErrno_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t recordLine_ = 0;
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

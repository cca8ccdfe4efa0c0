// Comma-separated values as spreadsheets write them: fields separated by commas, a field in
// double quotes may hold commas, line ends and doubled quotes; records end with LF or CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorbelin {

class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}
  // Reads the next record; false at the end of the text, or with error set for a quote that
  // is never closed. line() is the line the record began on (from 1).
  bool Next(std::vector<std::string>& fields, std::string& error);
  [[nodiscard]] int line() const { return recordLine_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int recordLine_ = 0;
};

// The value as one CSV field, quoted when it holds a comma, a quote or a line end.
[[nodiscard]] std::string CsvField(std::string_view value);

}  // namespace zorbelin

#include "tools/csv.h"

#include <cerrno>

namespace zorbelin {

bool CsvReader::Fill() {
  if (pos_ < text_.size()) return true;
  if (file_ == nullptr || readFailed_) return false;
  errno = 0;
  const std::size_t got = std::fread(block_.data(), 1, block_.size(), file_);
  if (got == 0 && std::ferror(file_)) {
    readFailed_ = true;
    readErrno_ = errno;
    return false;
  }
  text_ = std::string_view(block_.data(), got);
  pos_ = 0;
  return got > 0;
}

CsvReader::Result CsvReader::Next(std::vector<std::string>& fields, std::string& error) {
  fields.clear();
  error.clear();
  const auto ended = [&] { return readFailed_ ? Result::kReadError : Result::kEnd; };
  if (!Fill()) return ended();
  recordLine_ = line_;
  std::string field;
  std::size_t bytes = 0;
  bool quoted = false;
  for (;;) {
    if (!Fill()) {
      if (readFailed_) return Result::kReadError;
      if (quoted) {
        error = "a quoted field is never closed";
        return Result::kBadLine;
      }
      fields.push_back(field);
      return Result::kRecord;
    }
    if (++bytes > kMaxRecordBytes) {
      error = "a line of more than " + std::to_string(kMaxRecordBytes) + " bytes";
      return Result::kBadLine;
    }
    const char c = text_[pos_++];
    if (quoted) {
      if (c == '"') {
        if (Fill() && text_[pos_] == '"') {
          field += '"';
          ++pos_;
          ++bytes;
        } else {
          if (readFailed_) return Result::kReadError;
          quoted = false;
        }
      } else {
        if (c == '\n') ++line_;
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c == '\n') {
      ++line_;
      fields.push_back(field);
      return Result::kRecord;
    } else if (c == '\r' && Fill() && text_[pos_] == '\n') {
      ++pos_;
      ++line_;
      fields.push_back(field);
      return Result::kRecord;
    } else {
      if (readFailed_) return Result::kReadError;
      field += c;
    }
  }
}

std::string CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace zorbelin

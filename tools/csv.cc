/*
 * Reads CSV records a byte at a time and writes single fields. Next takes its bytes from text at
 * pos and calls Fill before each look at a further one, so a record, a doubled quote or a CR LF
 * may straddle two blocks. A failed read sets readFailed, which Next checks when Fill returns
 * false, to tell an error from the end.
 */
#include "tools/csv.h"

#include <cerrno>

namespace zorbelin {

bool CsvReader::Fill() {
  if (pos < text.size()) return true;
  // A failure is final: no later call reads again.
  if (readFailed) return false;
  std::size_t got = 0;
  if (host != nullptr) {
    lastHostError = host->ReadAt(handle, offset, reinterpret_cast<unsigned char*>(block.data()),
                                 block.size(), got);
    if (lastHostError != kNoError) {
      readFailed = true;
      return false;
    }
    offset += got;
    // A pipe's bytes kept for a second reading.
    errno = 0;
    if (file != nullptr && got > 0 && std::fwrite(block.data(), 1, got, file) != got) {
      readFailed = true;
      lastErrno = errno;
      return false;
    }
  } else {
    if (file == nullptr) return false;
    errno = 0;
    got = std::fread(block.data(), 1, block.size(), file);
    // A short read hands over its bytes first; an error counts only when a read gives none.
    if (got == 0 && std::ferror(file)) {
      readFailed = true;
      lastErrno = errno;
      return false;
    }
  }
  // text looks into block, so the next refill replaces the bytes under it.
  text = std::string_view(block.data(), got);
  pos = 0;
  return got > 0;
}

CsvReader::Result CsvReader::Next(std::vector<std::string>& fields, std::string& error) {
  fields.clear();
  error.clear();
  const auto ended = [&] { return readFailed ? Result::kReadError : Result::kEnd; };
  if (!Fill()) return ended();
  recordLine = atLine;
  std::string field;
  std::size_t bytes = 0;
  bool quoted = false;
  for (;;) {
    if (!Fill()) {
      if (readFailed) return Result::kReadError;
      if (quoted) {
        error = "a quoted field is never closed";
        return Result::kBadLine;
      }
      // The last record may lack a line end. After a final line end there is no extra empty
      // record: the next call stops at its first Fill.
      fields.push_back(field);
      return Result::kRecord;
    }
    if (++bytes > kMaxRecordBytes) {
      error = "a line of more than " + std::to_string(kMaxRecordBytes) + " bytes";
      return Result::kBadLine;
    }
    const char c = text[pos++];
    if (quoted) {
      if (c == '"') {
        if (Fill() && text[pos] == '"') {
          field += '"';
          ++pos;
          ++bytes;
        } else {
          if (readFailed) return Result::kReadError;
          quoted = false;
        }
      } else {
        if (c == '\n') ++atLine;
        field += c;
      }
    } else if (c == '"') {
      // A quote may open anywhere in a field: a"b,c"d reads as ab,cd.
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c == '\n') {
      ++atLine;
      fields.push_back(field);
      return Result::kRecord;
    } else if (c == '\r' && Fill() && text[pos] == '\n') {
      ++pos;
      ++atLine;
      fields.push_back(field);
      return Result::kRecord;
    } else {
      if (readFailed) return Result::kReadError;
      field += c;
    }
  }
}

std::string CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (const char c : value) {
    // a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

namespace {

// Whether a spreadsheet would take a value for a formula had it no apostrophe of its own:
// apostrophes, then one of the characters that start a formula.
bool StartsLikeAFormula(std::string_view value) {
  const std::size_t first = value.find_first_not_of('\'');
  return first != std::string_view::npos &&
         std::string_view("=+-@\t\r").find(value[first]) != std::string_view::npos;
}

}  // namespace

std::string CsvTextField(std::string_view value) {
  if (!StartsLikeAFormula(value)) return CsvField(value);
  // =1 becomes '=1 and '=1 becomes ''=1, so TextOfCsvField can drop exactly one apostrophe and
  // give the text back.
  return CsvField("'" + std::string(value));
}

// Expects the field with its CSV quotes already undone; the result is a view into the same
// characters.
std::string_view TextOfCsvField(std::string_view field) {
  if (field.empty() || field[0] != '\'' || !StartsLikeAFormula(field)) return field;
  return field.substr(1);
}

}  // namespace zorbelin

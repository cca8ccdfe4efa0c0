/*
 * Runs the CSV reader over text held in memory and over the same text in a temporary file, and
 * expects equal records from both. The helpers drain a reader into one value that also tells where
 * each record began and how reading ended, so a test can check what was delivered before a
 * failure. Other tests aim at block boundaries, the record size limit and a failing read. The last
 * two check that written fields read back as the original text.
 */
#include "tools/csv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace zorbelin {
namespace {

using Records = std::vector<std::vector<std::string>>;

struct Read {
  Records records;
  std::vector<std::uint64_t> lines;
  CsvReader::Result last = CsvReader::Result::kEnd;
  std::string error;
};

// Calls Next until it gives something other than a record. That final result stays in last with
// its error text, and the records read before it are kept, so a failure does not hide them.
Read ReadAll(CsvReader& reader) {
  Read r;
  std::vector<std::string> fields;
  while ((r.last = reader.Next(fields, r.error)) == CsvReader::Result::kRecord) {
    r.records.push_back(fields);
    r.lines.push_back(reader.line());
  }
  return r;
}

Read ReadText(const std::string& text) {
  CsvReader reader(text);
  return ReadAll(reader);
}

// The same bytes through the reader of files, which reads them in blocks.
Read ReadFile(const std::string& text) {
  // The file from tmpfile is removed when it is closed, which the pointer does on return; the
  // reader must therefore be drained before that.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), &std::fclose);
  EXPECT_TRUE(f);
  EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), f.get()), text.size());
  // Besides going back to the start, this is the positioning call that C requires between writing
  // to a stream and reading from it.
  std::rewind(f.get());
  CsvReader reader(f.get());
  return ReadAll(reader);
}

TEST(Csv, FieldsRecordsAndQuotes) {
  // An empty text has no records, but an empty line is a record with one empty field. A CR counts
  // as part of the line end only before LF; elsewhere it is data, also as the last byte. The last
  // record needs no line end.
  const struct {
    std::string text;
    Records expected;
  } cases[] = {
      {"", {}},
      {"a,b\n", {{"a", "b"}}},
      {"a,b", {{"a", "b"}}},
      {"a,b\r\nc,\r\n", {{"a", "b"}, {"c", ""}}},
      {"\"Smith, John\",1970-01-01\n", {{"Smith, John", "1970-01-01"}}},
      {"\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"\"two\nlines\",x\ny,z\n", {{"two\nlines", "x"}, {"y", "z"}}},
      {"\n\nx\n", {{""}, {""}, {"x"}}},
      {"a\rb,c\n", {{"a\rb", "c"}}},
      {"a\r", {{"a\r"}}},
      {"\"q\"", {{"q"}}},
      {std::string("n\0l,\xFF\n", 6), {{std::string("n\0l", 3), "\xFF"}}},
  };
  for (const auto& c : cases) {
    for (const Read& r : {ReadText(c.text), ReadFile(c.text)}) {
      EXPECT_EQ(r.records, c.expected) << c.text;
      EXPECT_EQ(r.last, CsvReader::Result::kEnd) << c.text;
      EXPECT_EQ(r.error, "");
    }
  }
}

TEST(Csv, LinesAreCountedAcrossQuotedLineEnds) {
  for (const Read& r : {ReadText("h\n\"a\nb\",c\nd\n"), ReadFile("h\n\"a\nb\",c\nd\n")})
    EXPECT_EQ(r.lines, (std::vector<std::uint64_t>{1, 2, 4}));
}

TEST(Csv, AnUnclosedQuoteIsABadLine) {
  for (const Read& r : {ReadText("ok\na,\"open\nb\n"), ReadFile("ok\na,\"open\nb\n")}) {
    EXPECT_EQ(r.last, CsvReader::Result::kBadLine);
    EXPECT_NE(r.error, "");
    EXPECT_EQ(r.records, (Records{{"ok"}}));
  }
}

// A CR LF or a doubled quote that the end of a 64 KiB block cuts in two is still one.
TEST(Csv, TwoByteSequencesAcrossBlockBoundaries) {
  const struct {
    std::string record;
    std::vector<std::string> fields;
  } cases[] = {
      {"ab\r\n", {"ab"}},
      {"\"a\"\"b\"\n", {"a\"b"}},
      {"\"a\r\nb\",c\n", {"a\r\nb", "c"}},
      {"a\rb\n", {"a\rb"}},
  };
  for (const auto& c : cases) {
    // Each inner position is tried as the cut. For "ab\r\n" a cut of 3 leaves the CR as the last
    // byte of the first block and the LF as the first of the second.
    for (std::size_t cut = 1; cut < c.record.size(); ++cut) {
      // Filler lines of 100 bytes, then one line that brings the record's byte `cut` to the
      // start of the second block.
      std::string text;
      // For a cut of 3 this is 65533: 655 filler lines make 65500 bytes, then 32 'g' and a line
      // end make the other 33. The 2 in the loop's condition leaves room for at least one 'g' and
      // its line end.
      const std::size_t before = 65536 - cut;
      while (text.size() + 100 <= before - 2) text += std::string(99, 'f') + "\n";
      text += std::string(before - text.size() - 1, 'g') + "\n";
      ASSERT_EQ(text.size() + cut, 65536u);
      text += c.record + "end\n";
      const Read r = ReadFile(text);
      ASSERT_EQ(r.last, CsvReader::Result::kEnd) << c.record << " cut " << cut;
      // Guards the size() - 2 below, which would wrap round with fewer than two records.
      ASSERT_GE(r.records.size(), 2u);
      EXPECT_EQ(r.records[r.records.size() - 2], c.fields) << c.record << " cut " << cut;
      // The extra record shows that the reader is still in step after the cut sequence.
      EXPECT_EQ(r.records.back(), std::vector<std::string>{"end"});
      EXPECT_EQ(r.records, ReadText(text).records);
    }
  }
}

TEST(Csv, ARecordOverTheLimitIsABadLine) {
  // The line end counts towards the limit: limit - 1 characters and LF just fit, while limit
  // characters fit only without one. Quotes and inner line ends count too, so the last case comes
  // to limit + 4 bytes.
  const std::size_t limit = CsvReader::kMaxRecordBytes;
  const struct {
    std::string what;
    std::string text;
    bool good;
  } cases[] = {
      {"at the limit", std::string(limit - 1, 'a') + "\n", true},
      {"at the limit, no line end", std::string(limit, 'a'), true},
      {"one byte over", std::string(limit, 'a') + "\n", false},
      {"far over, no line end", std::string(3 * limit, '\0'), false},
      {"quoted over lines",
       "\"" + std::string(limit / 2, 'a') + "\n" + std::string(limit / 2, 'b') + "\"\n", false},
  };
  for (const auto& c : cases) {
    // The leading "x" record shows that the limit holds for each record and not for the whole
    // input; it is also the one record left when the second is refused.
    for (const Read& r : {ReadText("x\n" + c.text), ReadFile("x\n" + c.text)}) {
      EXPECT_EQ(r.last, c.good ? CsvReader::Result::kEnd : CsvReader::Result::kBadLine) << c.what;
      EXPECT_EQ(r.records.size(), c.good ? 2u : 1u) << c.what;
      if (!c.good) {
        EXPECT_NE(r.error.find("65536"), std::string::npos) << r.error;
      }
    }
  }
}

TEST(Csv, AFileThatCannotBeReadIsAReadError) {
  // The C library opens a directory for reading; reading it fails.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(
      std::fopen(std::filesystem::temp_directory_path().c_str(), "rb"), &std::fclose);
  ASSERT_TRUE(f);
  CsvReader reader(f.get());
  std::vector<std::string> fields;
  std::string error;
  EXPECT_EQ(reader.Next(fields, error), CsvReader::Result::kReadError);
  EXPECT_EQ(reader.readErrno(), EISDIR);
}

TEST(Csv, FieldsAreQuotedOnlyWhenNeeded) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField(""), "");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"x\""), "\"say \"\"x\"\"\"");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
  // The second column shows that the quoting closes where it should, since a field left open would
  // swallow ",end".
  for (const std::string v : {"a,b", "q\"q", "l\r\nm", "x"})
    EXPECT_EQ(ReadText(CsvField(v) + ",end\n").records, (Records{{v, "end"}}));
}

// A text field that a spreadsheet would run as a formula gets one apostrophe, and reading it
// back drops exactly that one, whatever apostrophes the text had of its own.
TEST(CsvTextField, FormulasGetAnApostropheThatIsReadBack) {
  // Apostrophes at the front matter only when a formula character follows them. "'=x" has to
  // become "''=x", or reading it back would drop the text's own apostrophe, while "'plain" stays
  // as it is both ways.
  const struct {
    std::string text, field;
  } cases[] = {
      {"", ""},
      {"Ann", "Ann"},
      {"a=b", "a=b"},
      {" =x", " =x"},  // a blank first: no formula
      {"'", "'"},
      {"''", "''"},
      {"'plain", "'plain"},
      {"=1+2", "'=1+2"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {"'=x", "''=x"},
      {"''-x", "'''-x"},
      {"=a,b", "\"'=a,b\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CsvTextField(c.text), c.field) << c.text;
    const Read read = ReadText(CsvTextField(c.text) + "\n");
    ASSERT_EQ(read.records.size(), 1u) << c.text;
    // The reader has already taken off the quotes, so for "=a,b" the function gets '=a,b and has
    // only the apostrophe to drop.
    EXPECT_EQ(TextOfCsvField(read.records[0][0]), c.text) << c.field;
  }
}

}  // namespace
}  // namespace zorbelin

#include "tools/csv.h"

#include <gtest/gtest.h>

namespace zorbelin {
namespace {

std::vector<std::vector<std::string>> ReadAll(const std::string& text, std::string& error,
                                              std::vector<int>* lines = nullptr) {
  CsvReader reader(text);
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  while (reader.Next(fields, error)) {
    records.push_back(fields);
    if (lines) lines->push_back(reader.line());
  }
  return records;
}

using Records = std::vector<std::vector<std::string>>;

TEST(Csv, FieldsRecordsAndQuotes) {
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
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(ReadAll(c.text, error), c.expected) << c.text;
    EXPECT_EQ(error, "");
  }
}

TEST(Csv, LinesAreCountedAcrossQuotedLineEnds) {
  std::string error;
  std::vector<int> lines;
  ReadAll("h\n\"a\nb\",c\nd\n", error, &lines);
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 4}));
}

TEST(Csv, AnUnclosedQuoteIsAnError) {
  std::string error;
  ReadAll("a,\"open\nb\n", error);
  EXPECT_NE(error, "");
}

TEST(Csv, FieldsAreQuotedOnlyWhenNeeded) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField(""), "");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"x\""), "\"say \"\"x\"\"\"");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
  for (const std::string v : {"a,b", "q\"q", "l\r\nm", "x"}) {
    std::string error;
    EXPECT_EQ(ReadAll(CsvField(v) + ",end\n", error), (Records{{v, "end"}}));
  }
}

}  // namespace
}  // namespace zorbelin

// What the tables of configuration files against the boards' own answers share: the fields
// of answers.txt (fixtures/*-config/README), and a name as the console shows it.
#pragma once

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_directory.h"

namespace zorbelin::testing {

// A field of answers.txt: "\\" and "\xNN" undone.
inline std::string Unescaped(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
    } else if (s[i + 1] == 'x' && i + 3 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += s[++i];
    }
  }
  return out;
}

// As the console shows a name from a file on a terminal: controls as "?".
inline std::string OnConsole(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

inline std::vector<std::vector<std::string>> Rows(const std::filesystem::path& table) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(FileBytes(table));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
      fields.push_back(line.substr(at, tab - at));
    fields.push_back(line.substr(at));
    rows.push_back(fields);
  }
  return rows;
}

inline bool WindowsPath(const std::string& v) {
  const bool letter =
      v.size() >= 2 && std::isalpha(static_cast<unsigned char>(v[0])) && v[1] == ':';
  return letter || v.rfind("\\\\", 0) == 0;
}

}  // namespace zorbelin::testing

#include "boards/hjson_reader.h"

#include <cstring>
#include <initializer_list>

namespace zorbelin {

bool HjsonPath::Is(const char* const* names) const {
  int i = 0;
  for (; names[i] != nullptr; ++i)
    if (i >= depth || cut[i] || std::strcmp(keys[i], names[i]) != 0) return false;
  return i == depth;
}

namespace {

class Reader {
 public:
  Reader(const char* text, std::size_t length, HjsonVisitor& visitor)
      : s_(text), n_(length), visitor_(visitor) {}

  HjsonResult Run() {
    Blank();
    if (at_ >= n_ || s_[at_] != '{') return Fail("no object in braces at its start");
    if (!Value()) return result_;
    Blank();
    if (at_ < n_) return Fail("text after the root object");
    result_.ok = !failed_;
    return result_;
  }

 private:
  HjsonResult Fail(const char* why) {
    if (!failed_) {
      failed_ = true;
      result_.why = why;
      result_.line = 1;
      for (std::size_t i = 0; i < at_ && i < n_; ++i)
        if (s_[i] == '\n') ++result_.line;
    }
    return result_;
  }
  bool Failed(const char* why) {
    Fail(why);
    return false;
  }

  // Blanks, line ends and comments; false on an unterminated comment.
  bool Blank() {
    while (at_ < n_) {
      const char c = s_[at_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++at_;
      } else if (c == '#' || (c == '/' && at_ + 1 < n_ && s_[at_ + 1] == '/')) {
        while (at_ < n_ && s_[at_] != '\n') ++at_;
      } else if (c == '/' && at_ + 1 < n_ && s_[at_ + 1] == '*') {
        const std::size_t start = at_;
        at_ += 2;
        while (at_ + 1 < n_ && !(s_[at_] == '*' && s_[at_ + 1] == '/')) ++at_;
        if (at_ + 1 >= n_) {
          at_ = start;
          return Failed("a comment that never ends");
        }
        at_ += 2;
      } else {
        break;
      }
    }
    return true;
  }

  // Blanks and comments on this line only.
  void LineBlank() {
    while (at_ < n_ && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r')) ++at_;
  }

  void Put(char* out, std::size_t cap, std::size_t& len, bool& cut, char c) {
    if (len + 1 < cap)
      out[len++] = c;
    else
      cut = true;
  }

  // A quoted string at at_ (quote " or '), its text into out.
  bool Quoted(char* out, std::size_t cap, std::size_t& len, bool& cut) {
    const char quote = s_[at_++];
    len = 0;
    cut = false;
    while (at_ < n_ && s_[at_] != quote) {
      char c = s_[at_++];
      if (c == '\n') return Failed("a line end inside a quoted string");
      if (c == '\\') {
        if (at_ >= n_) break;
        const char e = s_[at_++];
        switch (e) {
          case '"':
          case '\'':
          case '\\':
          case '/':
            c = e;
            break;
          case 'b':
            c = '\b';
            break;
          case 'f':
            c = '\f';
            break;
          case 'n':
            c = '\n';
            break;
          case 'r':
            c = '\r';
            break;
          case 't':
            c = '\t';
            break;
          case 'u': {
            unsigned v = 0;
            for (int i = 0; i < 4; ++i) {
              if (at_ >= n_) return Failed("a bad \\u escape");
              const char h = s_[at_++];
              const int d = h >= '0' && h <= '9'   ? h - '0'
                            : h >= 'a' && h <= 'f' ? h - 'a' + 10
                            : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                   : -1;
              if (d < 0) return Failed("a bad \\u escape");
              v = v << 4 | static_cast<unsigned>(d);
            }
            if (v >= 0xD800 && v <= 0xDFFF) return Failed("a surrogate in a \\u escape");
            if (v == 0) return Failed("a NUL in a string");
            // As UTF-8.
            if (v < 0x80) {
              Put(out, cap, len, cut, static_cast<char>(v));
            } else if (v < 0x800) {
              Put(out, cap, len, cut, static_cast<char>(0xC0 | v >> 6));
              Put(out, cap, len, cut, static_cast<char>(0x80 | (v & 0x3F)));
            } else {
              Put(out, cap, len, cut, static_cast<char>(0xE0 | v >> 12));
              Put(out, cap, len, cut, static_cast<char>(0x80 | (v >> 6 & 0x3F)));
              Put(out, cap, len, cut, static_cast<char>(0x80 | (v & 0x3F)));
            }
            continue;
          }
          default:
            return Failed("a bad escape in a string");
        }
      } else if (c == '\0') {
        return Failed("a NUL in a string");
      }
      Put(out, cap, len, cut, c);
    }
    if (at_ >= n_) return Failed("a quoted string that never ends");
    ++at_;
    out[len] = '\0';
    return true;
  }

  // Where a literal (number, true, false, null) may end: a blank, a line end, a separator
  // or a comment.
  bool EndsLiteral(std::size_t i) const {
    if (i >= n_) return true;
    const char c = s_[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '}' || c == ']' ||
        c == '#')
      return true;
    return c == '/' && i + 1 < n_ && (s_[i + 1] == '/' || s_[i + 1] == '*');
  }

  // The length of a JSON number at i, 0 when none.
  std::size_t NumberAt(std::size_t i) const {
    const std::size_t start = i;
    if (i < n_ && s_[i] == '-') ++i;
    const auto digit = [&](std::size_t k) { return k < n_ && s_[k] >= '0' && s_[k] <= '9'; };
    if (!digit(i)) return 0;
    if (s_[i] == '0') {
      ++i;
    } else {
      while (digit(i)) ++i;
    }
    if (i < n_ && s_[i] == '.') {
      ++i;
      if (!digit(i)) return 0;
      while (digit(i)) ++i;
    }
    if (i < n_ && (s_[i] == 'e' || s_[i] == 'E')) {
      ++i;
      if (i < n_ && (s_[i] == '+' || s_[i] == '-')) ++i;
      if (!digit(i)) return 0;
      while (digit(i)) ++i;
    }
    return i - start;
  }

  bool Report(HjsonKind kind, const char* text, std::size_t length, bool cut) {
    if (!visitor_.Value(path_, kind, text, length, cut))
      return Failed("a value the reader of this file does not take");
    return true;
  }

  bool Value() {
    if (!Blank()) return false;
    if (at_ >= n_) return Failed("a value missing at the end");
    const char c = s_[at_];
    if (c == '{' || c == '[') return Container(c == '{');
    if (c == '"' || c == '\'') {
      if (c == '\'' && at_ + 2 < n_ && s_[at_ + 1] == '\'' && s_[at_ + 2] == '\'') {
        const std::size_t end = [&] {
          for (std::size_t i = at_ + 3; i + 2 < n_; ++i)
            if (s_[i] == '\'' && s_[i + 1] == '\'' && s_[i + 2] == '\'') return i;
          return n_;
        }();
        if (end >= n_) return Failed("a multiline string that never ends");
        at_ = end + 3;
        return Report(HjsonKind::kMultilineString, "", 0, false);
      }
      std::size_t len = 0;
      bool cut = false;
      if (!Quoted(string_, sizeof string_, len, cut)) return false;
      return Report(HjsonKind::kString, string_, len, cut);
    }
    if (c == ',' || c == ':' || c == '}' || c == ']') return Failed("a value missing");
    // A literal, when a terminator follows it; else a quoteless string to the line's end.
    for (const char* word : {"true", "false", "null"}) {
      const std::size_t w = std::strlen(word);
      if (at_ + w <= n_ && std::strncmp(s_ + at_, word, w) == 0 && EndsLiteral(at_ + w)) {
        at_ += w;
        return Report(HjsonKind::kLiteral, "", 0, false);
      }
    }
    if (const std::size_t num = NumberAt(at_); num > 0 && EndsLiteral(at_ + num)) {
      at_ += num;
      return Report(HjsonKind::kNumber, "", 0, false);
    }
    std::size_t end = at_;
    while (end < n_ && s_[end] != '\n') ++end;
    std::size_t last = end;
    while (last > at_ && (s_[last - 1] == ' ' || s_[last - 1] == '\t' || s_[last - 1] == '\r'))
      --last;
    std::size_t len = 0;
    bool cut = false;
    for (std::size_t i = at_; i < last; ++i) {
      if (s_[i] == '\0') return Failed("a NUL in a string");
      Put(string_, sizeof string_, len, cut, s_[i]);
    }
    string_[len] = '\0';
    at_ = end;
    return Report(HjsonKind::kString, string_, len, cut);
  }

  bool Key() {
    char* out = keys_[path_.depth];
    std::size_t len = 0;
    bool cut = false;
    if (s_[at_] == '"' || s_[at_] == '\'') {
      if (!Quoted(out, kHjsonKeyLength + 1, len, cut)) return false;
    } else {
      while (at_ < n_) {
        const char c = s_[at_];
        if (c == ':' || c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
        if (c == ',' || c == '{' || c == '}' || c == '[' || c == ']' || c == '\0')
          return Failed("a key with a punctuation mark");
        Put(out, kHjsonKeyLength + 1, len, cut, c);
        ++at_;
      }
      out[len] = '\0';
      if (len == 0 && !cut) return Failed("an empty key");
    }
    LineBlank();
    if (at_ >= n_ || s_[at_] != ':') return Failed("a key without its colon");
    ++at_;
    path_.keys[path_.depth] = out;
    path_.cut[path_.depth] = cut;
    return true;
  }

  bool Container(bool object) {
    if (path_.depth >= kHjsonDepth) return Failed("nested too deep");
    if (!Report(object ? HjsonKind::kObject : HjsonKind::kArray, "", 0, false)) return false;
    ++at_;
    const char close = object ? '}' : ']';
    for (;;) {
      if (!Blank()) return false;
      if (at_ >= n_)
        return Failed(object ? "an object that never ends" : "an array that never ends");
      if (s_[at_] == close) {
        ++at_;
        return true;
      }
      if (object) {
        if (!Key()) return false;
      } else {
        path_.keys[path_.depth] = "";
        path_.cut[path_.depth] = false;
      }
      ++path_.depth;
      const bool ok = Value();
      --path_.depth;
      if (!ok) return false;
      // A comma, or a line end (after blanks and comments), or the close.
      LineBlank();
      if (at_ < n_ && s_[at_] == ',') {
        ++at_;
        continue;
      }
      const std::size_t before = at_;
      if (!Blank()) return false;
      bool newline = false;
      for (std::size_t i = before; i < at_; ++i) newline = newline || s_[i] == '\n';
      if (at_ < n_ && s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (!newline && at_ < n_ && s_[at_] != close)
        return Failed("two values on one line without a comma");
    }
  }

  const char* s_;
  std::size_t n_;
  std::size_t at_ = 0;
  HjsonVisitor& visitor_;
  HjsonPath path_;
  char keys_[kHjsonDepth][kHjsonKeyLength + 1] = {};
  char string_[kHjsonStringLength + 1] = {};
  HjsonResult result_;
  bool failed_ = false;
};

}  // namespace

HjsonResult ReadHjson(const char* text, std::size_t length, HjsonVisitor& visitor) {
  Reader reader(text, length, visitor);
  return reader.Run();
}

}  // namespace zorbelin

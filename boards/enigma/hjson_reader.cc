#include "boards/enigma/hjson_reader.h"

#include <cstring>

#include "textutil/cp437.h"

namespace zorbelin {

bool HjsonPath::Is(const char* const* names) const {
  int i = 0;
  for (; names[i] != nullptr; ++i)
    if (i >= depth || i >= kHjsonKeyDepth || cut[i] || std::strcmp(keys[i], names[i]) != 0)
      return false;
  return i == depth;
}

namespace {

constexpr int kEnd = -1;

bool Punctuator(int c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':';
}

// JavaScript's String.prototype.trim() whitespace, at s[i]: its length in bytes, 0 if none.
std::size_t JsSpaceAt(const char* s, std::size_t i, std::size_t n) {
  char32_t cp = 0;
  std::size_t next = i;
  if (!DecodeUtf8(reinterpret_cast<const unsigned char*>(s), n, next, cp)) return 0;
  const bool space = (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0xA0 || cp == 0x1680 ||
                     (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
                     cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
  return space ? next - i : 0;
}

// s[begin, end) trimmed as JavaScript trims.
void JsTrim(const char* s, std::size_t& begin, std::size_t& end) {
  while (begin < end) {
    const std::size_t w = JsSpaceAt(s, begin, end);
    if (w == 0) break;
    begin += w;
  }
  std::size_t last = begin;  // the end of the last code point that is no space
  for (std::size_t i = begin; i < end;) {
    const std::size_t w = JsSpaceAt(s, i, end);
    if (w > 0) {
      i += w;
      continue;
    }
    char32_t cp = 0;
    (void)DecodeUtf8(reinterpret_cast<const unsigned char*>(s), end, i, cp);
    last = i;
  }
  end = last;
}

bool Digit(int c) { return c >= '0' && c <= '9'; }

// Whether a decimal number (its digits without leading zeros, and where the decimal point
// stands among them) is too large for a double: JavaScript's Infinity.
bool Overflows(const char* digits, std::size_t count, long long exponent) {
  // The value is 0.DIGITS times ten to the exponent; DBL_MAX is 0.17976931348623158e309.
  if (count == 0 || exponent < 309) return false;
  if (exponent > 309) return true;
  static constexpr char kLimit[] = "1797693134862315807937289714053034150799";
  for (std::size_t i = 0; i < sizeof kLimit - 1; ++i) {
    const char d = i < count ? digits[i] : '0';
    if (d != kLimit[i]) return d > kLimit[i];
  }
  return true;
}

// hjson's tryParseNumber: the whole text a number (blanks after it allowed), without leading
// zeros, finite.
bool IsHjsonNumber(const char* s, std::size_t n) {
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return k < n ? static_cast<unsigned char>(s[k]) : kEnd; };
  if (at(i) == '-') ++i;
  int leadingZeros = 0;
  bool testLeading = true;
  char digits[48];
  std::size_t count = 0;  // significant digits kept (the first 48)
  long long pointAt = 0;  // significant digits before the decimal point
  bool any = false;
  for (; Digit(at(i)); ++i) {
    any = true;
    if (testLeading) {
      if (at(i) == '0') {
        ++leadingZeros;
        continue;
      }
      testLeading = false;
    }
    if (count < sizeof digits) digits[count++] = s[i];
    ++pointAt;
  }
  if (testLeading) --leadingZeros;  // a single 0 is allowed
  bool fraction = false;
  if (at(i) == '.') {
    for (++i; Digit(at(i)); ++i) {
      fraction = true;
      if (count == 0 && at(i) == '0') {
        --pointAt;
      } else if (count < sizeof digits) {
        digits[count++] = s[i];
      }
    }
  }
  long long exponent = 0;
  bool badExponent = false;
  if (at(i) == 'e' || at(i) == 'E') {
    ++i;
    bool negative = false;
    if (at(i) == '-' || at(i) == '+') negative = at(i++) == '-';
    badExponent = !Digit(at(i));
    for (; Digit(at(i)); ++i)
      if (exponent < 100000) exponent = exponent * 10 + (at(i) - '0');
    if (negative) exponent = -exponent;
  }
  while (at(i) != kEnd && at(i) <= ' ') ++i;
  if (at(i) != kEnd || leadingZeros != 0) return false;
  if (!any && !fraction) return false;  // "-", "-." are NaN
  if (badExponent) return false;
  return !Overflows(digits, count, pointAt + exponent);
}

class Reader {
 public:
  Reader(const char* text, std::size_t length, HjsonVisitor& reportTo)
      : input(text), inputLength(length), visitor(reportTo) {}

  // The root, as hjson's legacyRootValue reads it: braces optional.
  HjsonResult Run() {
    White();
    if (ch == '{' || ch == '[') {
      if ((ch == '{' ? Object(false) : Array()) && Trailing()) result.ok = true;
      return result;
    }
    if (Object(true) && Trailing()) {
      result.ok = true;
      return result;
    }
    if (stopped || result.tooDeep) return result;
    // No object without braces: a single value, else the first error stands.
    const HjsonResult first = result;
    result = HjsonResult();
    failed = false;
    at = 0;
    ch = ' ';
    path.depth = 0;
    nesting = 0;
    if (Value() && Trailing()) {
      result.ok = true;
      return result;
    }
    if (!stopped) result = first;
    return result;
  }

 private:
  bool Fail(const char* why) {
    if (!failed) {
      failed = true;
      result.why = why;
      result.line = 1;
      for (std::size_t i = 1; i + 1 < at && i < inputLength; ++i)
        if (input[i] == '\n') ++result.line;
    }
    return false;
  }

  void Next() {
    ch = at < inputLength ? static_cast<unsigned char>(input[at]) : kEnd;
    ++at;
  }
  [[nodiscard]] int Peek(long offset) const {
    const long i = static_cast<long>(at) + offset;
    return i >= 0 && static_cast<std::size_t>(i) < inputLength
               ? static_cast<unsigned char>(input[i])
               : kEnd;
  }
  // Where ch stands in the text.
  [[nodiscard]] std::size_t Here() const { return at - 1 < inputLength ? at - 1 : inputLength; }

  // Blanks (every character up to the space), line ends and comments; a /* left open runs to
  // the end.
  void White() {
    while (ch != kEnd) {
      while (ch != kEnd && ch <= ' ') Next();
      if (ch == '#' || (ch == '/' && Peek(0) == '/')) {
        while (ch != kEnd && ch != '\n') Next();
      } else if (ch == '/' && Peek(0) == '*') {
        Next();
        Next();
        while (ch != kEnd && !(ch == '*' && Peek(0) == '/')) Next();
        if (ch != kEnd) {
          Next();
          Next();
        }
      } else {
        break;
      }
    }
  }

  bool Trailing() {
    White();
    return ch == kEnd || Fail("text after the root value");
  }

  struct Out {
    char* text;
    std::size_t cap;  // bytes of text, the NUL after them included
    std::size_t length = 0;
    bool cut = false;
    std::size_t total = 0;  // bytes appended, kept or not
    bool pendingHigh = false;
    unsigned high = 0;

    void Put(char c) {
      ++total;
      if (length + 1 < cap)
        text[length++] = c;
      else
        cut = true;
    }
    void PutCode(uint32_t v) {
      if (v < 0x80) {
        Put(static_cast<char>(v));
      } else if (v < 0x800) {
        Put(static_cast<char>(0xC0 | v >> 6));
        Put(static_cast<char>(0x80 | (v & 0x3F)));
      } else if (v < 0x10000) {
        Put(static_cast<char>(0xE0 | v >> 12));
        Put(static_cast<char>(0x80 | (v >> 6 & 0x3F)));
        Put(static_cast<char>(0x80 | (v & 0x3F)));
      } else {
        Put(static_cast<char>(0xF0 | v >> 18));
        Put(static_cast<char>(0x80 | (v >> 12 & 0x3F)));
        Put(static_cast<char>(0x80 | (v >> 6 & 0x3F)));
        Put(static_cast<char>(0x80 | (v & 0x3F)));
      }
    }
    // A UTF-16 unit from a \u escape: surrogates paired, a lone one U+FFFD as node writes it.
    void PutUnit(unsigned v) {
      if (pendingHigh && v >= 0xDC00 && v <= 0xDFFF) {
        pendingHigh = false;
        PutCode(0x10000 + ((high - 0xD800) << 10) + (v - 0xDC00));
        return;
      }
      Flush();
      if (v >= 0xD800 && v <= 0xDBFF) {
        pendingHigh = true;
        high = v;
      } else {
        PutCode(v >= 0xDC00 && v <= 0xDFFF ? 0xFFFD : v);
      }
    }
    void Flush() {
      if (pendingHigh) PutCode(0xFFFD);
      pendingHigh = false;
    }
    void Raw(char c) {
      Flush();
      Put(c);
    }
    void End() {
      Flush();
      text[length] = '\0';
    }
  };

  // A quoted string at ch (" or '); with allowMl a ''' multiline one. kind: what it was.
  bool String(Out& out, bool allowMl) {
    const int quote = ch;
    for (;;) {
      Next();
      if (ch == kEnd) break;
      if (ch == quote) {
        Next();
        if (allowMl && quote == '\'' && ch == '\'' && out.total == 0 && !out.pendingHigh) {
          Next();
          return Multiline(out);
        }
        out.End();
        return true;
      }
      if (ch == '\\') {
        Next();
        if (ch == 'u') {
          unsigned v = 0;
          for (int i = 0; i < 4; ++i) {
            Next();
            const int h = ch;
            const int d = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (d < 0) return Fail("a \\u escape without four hex digits");
            v = v * 16 + static_cast<unsigned>(d);
          }
          out.PutUnit(v);
          continue;
        }
        char c = 0;
        switch (ch) {
          case '"':
          case '\'':
          case '\\':
          case '/':
            c = static_cast<char>(ch);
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
          default:
            return Fail("a quoted string with a bad escape, or one that never ends");
        }
        out.Raw(c);
      } else if (ch == '\n' || ch == '\r') {
        return Fail("a line end inside a quoted string");
      } else {
        out.Raw(static_cast<char>(ch));
      }
    }
    return Fail("a quoted string with a bad escape, or one that never ends");
  }

  // After the opening ''': the text to the closing ''', each line's indentation up to the
  // column of the opening quotes (counted in UTF-16 units, as JavaScript counts) taken off.
  bool Multiline(Out& out) {
    const std::size_t quotes = at - 4;  // where the opening ''' starts
    std::size_t lineStart = quotes;
    while (lineStart > 0 && input[lineStart - 1] != '\n') --lineStart;
    std::size_t indent = 0;
    for (std::size_t i = lineStart; i < quotes;) {
      char32_t cp = 0;
      if (!DecodeUtf8(reinterpret_cast<const unsigned char*>(input), quotes, i, cp))
        return Fail("a multiline string on a line with bytes that are not UTF-8");
      indent += cp >= 0x10000 ? 2 : 1;
    }
    const auto skipIndent = [&] {
      std::size_t skip = indent;
      while (ch != kEnd && ch <= ' ' && ch != '\n' && skip-- > 0) Next();
    };
    while (ch != kEnd && ch <= ' ' && ch != '\n') Next();
    if (ch == '\n') {
      Next();
      skipIndent();
    }
    int triple = 0;
    for (;;) {
      if (ch == kEnd) return Fail("a multiline string that never ends");
      if (ch == '\'') {
        ++triple;
        Next();
        if (triple == 3) {
          if (out.length > 0 && !out.cut && out.text[out.length - 1] == '\n') --out.length;
          out.End();
          return true;
        }
        continue;
      }
      for (; triple > 0; --triple) out.Put('\'');
      if (ch == '\n') {
        out.Put('\n');
        Next();
        skipIndent();
      } else {
        if (ch != '\r') out.Put(static_cast<char>(ch));
        Next();
      }
    }
  }

  // A quoteless value: true, false, null or a number where a terminator follows, else the
  // text to the line's end, trimmed.
  bool Quoteless() {
    if (Punctuator(ch)) return Fail("a punctuation mark where a value should be");
    const std::size_t start = Here();
    for (;;) {
      if (ch != kEnd) Next();
      const bool eol = ch == '\r' || ch == '\n' || ch == kEnd;
      if (!(eol || ch == ',' || ch == '}' || ch == ']' || ch == '#' ||
            (ch == '/' && (Peek(0) == '/' || Peek(0) == '*'))))
        continue;
      const std::size_t end = Here();
      std::size_t b = start, e = end;
      JsTrim(input, b, e);
      const char first = start < end ? input[start] : '\0';
      const auto word = [&](const char* w) {
        return first == w[0] && e - b == std::strlen(w) && std::memcmp(input + b, w, e - b) == 0;
      };
      if (word("true") || word("false") || word("null"))
        return Report(HjsonKind::kLiteral, "", 0, false);
      if ((first == '-' || Digit(first)) && IsHjsonNumber(input + start, end - start))
        return Report(HjsonKind::kNumber, "", 0, false);
      if (eol) {
        Out out{string, sizeof string};
        for (std::size_t i = b; i < e; ++i) out.Put(input[i]);
        out.End();
        return Report(HjsonKind::kString, out.text, out.length, out.cut);
      }
    }
  }

  bool Report(HjsonKind kind, const char* text, std::size_t length, bool cut) {
    if (visitor.Value(path, kind, text, length, cut)) return true;
    stopped = true;
    return Fail("a value the reader of this file does not take");
  }

  bool Value() {
    White();
    switch (ch) {
      case '{':
        return Object(false);
      case '[':
        return Array();
      case '"':
      case '\'': {
        Out out{string, sizeof string};
        if (!String(out, true)) return false;
        return Report(HjsonKind::kString, out.text, out.length, out.cut);
      }
      default:
        if (ch == kEnd) return Report(HjsonKind::kString, "", 0, false);
        return Quoteless();
    }
  }

  // A key at ch, into the path at this depth.
  bool Key() {
    const int d = path.depth;
    Out out{d < kHjsonKeyDepth ? keys[d] : deepKey, kHjsonKeyLength + 1};
    if (ch == '"' || ch == '\'') {
      if (!String(out, false)) return false;
    } else {
      std::size_t space = 0;
      bool spaced = false;
      for (;;) {
        if (ch == ':') {
          if (out.total == 0) return Fail("a colon without a key before it");
          if (spaced && space != out.total) return Fail("a key with a blank inside it");
          out.End();
          break;
        }
        if (ch <= ' ') {  // the end too
          if (ch == kEnd) return Fail("the end of the text where a key should be");
          if (!spaced) {
            spaced = true;
            space = out.total;
          }
        } else if (Punctuator(ch)) {
          return Fail("a punctuation mark where a key should be");
        } else {
          out.Put(static_cast<char>(ch));
        }
        Next();
      }
    }
    // JavaScript takes a key __proto__ as the object's prototype, no member at all.
    if (!out.cut && std::strcmp(out.text, "__proto__") == 0)
      return Fail("a key __proto__, which the board's JavaScript takes for no member");
    if (d < kHjsonKeyDepth) {
      path.keys[d] = out.text;
      path.cut[d] = out.cut;
    }
    return true;
  }

  bool Enter(HjsonKind kind) {
    if (++nesting > kHjsonDepth) {
      result.tooDeep = true;
      return Fail("nested deeper than 512 levels, which this reader does not follow");
    }
    return Report(kind, "", 0, false);
  }

  // A member's or an element's value, one level down.
  bool Member() {
    ++path.depth;
    const bool ok = Value();
    --path.depth;
    return ok;
  }

  // The closing bracket at ch, if it stands there: past it, the container left.
  bool Closed(int close) {
    if (ch != close) return false;
    Next();
    --nesting;
    return true;
  }

  // After a member or an element: blanks, a comma if one follows, and whether the container
  // closes there.
  bool ClosedAfterMember(int close) {
    White();
    if (ch == ',') {
      Next();
      White();
    }
    return Closed(close);
  }

  bool Object(bool withoutBraces) {
    if (!Enter(HjsonKind::kObject)) return false;
    if (!withoutBraces) Next();
    const int close = withoutBraces ? kEnd - 1 : '}';  // without braces, only the end closes
    White();
    if (Closed(close)) return true;
    while (ch != kEnd) {
      if (!Key()) return false;
      White();
      if (ch != ':') return Fail("a key without a colon after it");
      Next();
      if (!Member()) return false;
      if (ClosedAfterMember(close)) return true;
      White();
    }
    if (withoutBraces) return true;
    return Fail("an object that never ends (no closing brace)");
  }

  bool Array() {
    if (!Enter(HjsonKind::kArray)) return false;
    Next();
    White();
    if (Closed(']')) return true;
    const int d = path.depth;
    while (ch != kEnd) {
      if (d < kHjsonKeyDepth) {
        path.keys[d] = "";
        path.cut[d] = false;
      }
      if (!Member()) return false;
      if (ClosedAfterMember(']')) return true;
      White();
    }
    return Fail("an array that never ends (no closing bracket)");
  }

  const char* input;
  std::size_t inputLength;
  std::size_t at = 0;  // the index after ch's, as hjson keeps it
  int ch = ' ';
  HjsonVisitor& visitor;
  HjsonPath path;
  int nesting = 0;
  char keys[kHjsonKeyDepth][kHjsonKeyLength + 1] = {};
  char deepKey[kHjsonKeyLength + 1] = {};
  char string[kHjsonStringLength + 1] = {};
  HjsonResult result;
  bool failed = false;
  bool stopped = false;
};

}  // namespace

HjsonResult ReadHjson(const char* text, std::size_t length, HjsonVisitor& visitor) {
  Reader reader(text, length, visitor);
  return reader.Run();
}

}  // namespace zorbelin

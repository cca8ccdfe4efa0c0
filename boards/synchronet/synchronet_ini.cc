#include "boards/synchronet/synchronet_ini.h"

#include <cstdlib>
#include <cstring>

namespace zorbelin {

namespace {

// The board reads its file in pieces of this many bytes at most (INI_MAX_LINE_LEN), and copies
// a line into a buffer of that size, NUL included, before it looks at it.
constexpr std::size_t kPieceBytes = 2048;

using Piece = char[kPieceBytes + 1];
using Copy = char[kPieceBytes];

// The board's blanks: C's white space and code page 437's no-break space (0xFF).
bool Blank(char c) {
  return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\v' ||
         static_cast<unsigned char>(c) == 0xFF;
}

char* SkipBlanks(char* p) {
  while (*p != '\0' && Blank(*p)) ++p;
  return p;
}

void TrimEnd(char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0 && Blank(s[n - 1])) --n;
  s[n] = '\0';
}

void TrimLineEnd(char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0 && (s[n - 1] == '\r' || s[n - 1] == '\n')) --n;
  s[n] = '\0';
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && Lower(*a) == Lower(*b); ++a, ++b) {
  }
  return Lower(*a) == Lower(*b);
}

// The next piece of the text as the board's fgets takes it: up to a line end, taken with it,
// or kPieceBytes bytes; as the board keeps it: up to its first NUL, the line end taken off.
bool NextPiece(const char* text, std::size_t length, std::size_t& at, Piece& piece) {
  if (at >= length) return false;
  std::size_t n = 0;
  while (at + n < length && n < kPieceBytes) {
    if (text[at + n++] == '\n') break;
  }
  std::memcpy(piece, text + at, n);
  piece[n] = '\0';
  at += n;
  TrimLineEnd(piece);
  return true;
}

// "!eof" with blanks after it, at the very start of the line. Like the board, a line that starts
// with "!" loses its blanks at the end on the way.
bool IsEof(char* s) {
  if (*s != '!') return false;
  TrimEnd(s);
  return SameIgnoringCase(s, "!eof");
}

// A section's name, trimmed, or null when the line is no section line.
char* SectionName(char* s) {
  char* p = SkipBlanks(s);
  if (*p != '[') return nullptr;
  p = SkipBlanks(p + 1);
  char* close = std::strrchr(p, ']');
  if (close == nullptr) return nullptr;
  *close = '\0';
  TrimEnd(p);
  return p;
}

// C's escapes undone in place, step for step as the board's c_unescape_str does, which a "\"
// at the very end of a string takes past its NUL to go on with what follows in the buffer (up
// to end, where the line's bytes end and the rest of the buffer is zero). False when that goes
// past end: the board would then go on into what its buffer held before.
bool Unescape(char* s, const char* end) {
  const auto hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  char* out = s;
  const char* in = s;
  for (char c; (c = *in++) != '\0';) {
    if (c == '\\') {
      if (*in == 'x') {
        ++in;
        unsigned v = 0;
        for (int digits = 0; digits < 2 && hex(*in); ++digits, ++in)
          v = v * 16 + static_cast<unsigned>((*in & 0xF) + ((*in >> 6) & 1) * 9);
        c = static_cast<char>(v & 0xFF);
      } else if (*in >= '0' && *in <= '9') {
        unsigned v = 0;
        for (int digits = 0; digits < 3 && *in >= '0' && *in <= '9'; ++digits, ++in)
          v = v * 10 + static_cast<unsigned>(*in & 0xF);
        c = static_cast<char>(v & 0xFF);
      } else {
        // The board's c_unescape_char: C's letters and "\e" for ESC; any other stands for itself.
        constexpr char kLetters[] = "eabfnrtv", kMeanings[] = "\x1B\a\b\f\n\r\t\v";
        c = *in++;
        if (const char* at = c != '\0' ? std::strchr(kLetters, c) : nullptr)
          c = kMeanings[at - kLetters];
      }
    }
    *out++ = c;
    if (in > end) return false;
  }
  *out = '\0';
  return in <= end + 1;
}

enum class Line : uint8_t { kOther, kSection, kKey, kUnforeseen };

// One line as the board's key_name reads it, line's own bytes ending at end; for kKey, key
// and value point into line.
Line KeyOf(char* line, const char* end, IniRead read, char*& key, char*& value) {
  char* p = SkipBlanks(line);
  if (*p == ';') return Line::kOther;
  if (*p == '[') return Line::kSection;
  char* equal = std::strchr(p, '=');
  char* colon = std::strchr(p, ':');
  const bool byColon = colon != nullptr && (equal == nullptr || colon < equal);
  const bool literal = byColon && read == IniRead::kString;
  char* at = byColon ? colon : equal;
  if (at == nullptr) return Line::kOther;
  *at = '\0';
  TrimEnd(p);
  char* v = SkipBlanks(at + 1);
  if (literal) {
    TrimLineEnd(v);
    if (*v == '"') {
      ++v;
      if (char* quote = std::strrchr(v, '"')) *quote = '\0';
    }
    // A key's "\" at its end goes on into the value; a value's, past the line, leaves the
    // value as it stands before it (the rest is written after the NUL the "\" leaves).
    if (!Unescape(p, end)) return Line::kUnforeseen;
    (void)Unescape(v, end);
  } else {
    TrimEnd(v);
  }
  key = p;
  value = v;
  return Line::kKey;
}

enum class Step : uint8_t { kGoOn, kStop, kFound, kUnforeseen };

// The board's get_value on one line of the list it searches (line as the list holds it):
// kFound with the lookup's answer, kStop where its search ends without one.
Step LookAt(const char* line, const char* key, IniRead read,
            char (&value)[kSynchronetIniValueBytes], IniLookup& answer) {
  Copy copy = {};
  std::strncpy(copy, line, sizeof copy - 1);
  const char* end = copy + std::strlen(copy);
  if (IsEof(copy)) return Step::kStop;
  char *k = nullptr, *v = nullptr;
  switch (KeyOf(copy, end, read, k, v)) {
    case Line::kOther:
      return Step::kGoOn;
    case Line::kSection:
      return Step::kStop;
    case Line::kUnforeseen:
      return Step::kUnforeseen;
    case Line::kKey:
      break;
  }
  if (!SameIgnoringCase(k, key)) return Step::kGoOn;
  // Blank when nothing stands where the value starts in the line as the list holds it (which
  // a literal's quotes and escapes do not change).
  if (line[v - copy] == '\0') {
    answer = IniLookup::kDefault;
    return Step::kFound;
  }
  std::strncpy(value, v, sizeof value - 1);
  value[sizeof value - 1] = '\0';
  if (read == IniRead::kString) {
    if (char* ff = std::strchr(value, '\xFF')) *ff = '\0';
  }
  answer = IniLookup::kValue;
  return Step::kFound;
}

IniLookup Answer(Step step, IniLookup found) {
  if (step == Step::kFound) return found;
  return step == Step::kUnforeseen ? IniLookup::kUnforeseen : IniLookup::kDefault;
}

// The lines before the first section, as the board's iniGetString(ini, ROOT_SECTION) reads the
// whole file.
IniLookup FindInRoot(const char* text, std::size_t length, const char* key, IniRead read,
                     char (&value)[kSynchronetIniValueBytes]) {
  Piece piece;
  IniLookup found = IniLookup::kDefault;
  for (std::size_t at = 0; NextPiece(text, length, at, piece);) {
    const Step step = LookAt(piece, key, read, value, found);
    if (step != Step::kGoOn) return Answer(step, found);
  }
  return IniLookup::kDefault;
}

}  // namespace

IniLookup FindSynchronetIniValue(const char* text, std::size_t length, const char* section,
                                 const char* key, IniRead read,
                                 char (&value)[kSynchronetIniValueBytes]) {
  value[0] = '\0';
  if (section == nullptr) return FindInRoot(text, length, key, read, value);
  // The board's iniParseSections: lines before the first section belong to no named one;
  // after that each "[name]" line starts a section, and the first one of the name is read.
  Piece piece;
  std::size_t at = 0;
  bool started = false;  // past the blank lines at the start
  bool inRoot = false;
  bool inSection = false, seen = false;
  IniLookup found = IniLookup::kDefault;
  while (NextPiece(text, length, at, piece)) {
    char* first = SkipBlanks(piece);
    if (!started) {
      if (*first == '\0') continue;
      started = true;
      inRoot = *first != '[';
    }
    if (inRoot && *first == '[') inRoot = false;
    if (!inRoot) {
      Copy copy;
      std::strncpy(copy, piece, sizeof copy - 1);
      copy[sizeof copy - 1] = '\0';
      if (const char* name = SectionName(copy)) {
        if (inSection) return IniLookup::kDefault;
        inSection = !seen && SameIgnoringCase(name, section);
        seen = seen || inSection;
        continue;
      }
    }
    if (IsEof(piece)) return IniLookup::kDefault;
    if (!inSection || *first == '\0' || *first == ';') continue;
    const Step step = LookAt(first, key, read, value, found);
    if (step != Step::kGoOn) return Answer(step, found);
  }
  return IniLookup::kDefault;
}

long SynchronetIniNumber(const char* value, bool isSigned) {
  if ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z')) {
    std::size_t n = 0;
    while (value[n] != '\0' && value[n] != ';' && value[n] != ' ' && value[n] != '\t') ++n;
    char word[4] = {};
    if (n <= 3) {
      for (std::size_t i = 0; i < n; ++i) word[i] = Lower(value[i]);
      if (std::strcmp(word, "yes") == 0 || std::strcmp(word, "on") == 0) return 1;
    }
    if (n == 4 && Lower(value[0]) == 't' && Lower(value[1]) == 'r' && Lower(value[2]) == 'u' &&
        Lower(value[3]) == 'e')
      return 1;
  }
  if (isSigned) return static_cast<int>(std::strtol(value, nullptr, 0));
  return static_cast<long>(static_cast<unsigned>(std::strtoul(value, nullptr, 0)));
}

}  // namespace zorbelin

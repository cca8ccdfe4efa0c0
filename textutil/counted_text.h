// Counted texts: every text in Zorbelin has a declared maximum N (1 to 255) and holds 0 to N
// one-byte characters. Characters are bytes (code page 437) and are never interpreted or
// converted; a NUL byte is an ordinary character.
//
// Names, here as in every file: types and functions in mixed case with a capital first letter
// (Text, Append), constants kName (kMax), data members camelCase with no trailing underscore,
// public or private (length, chars), save the run's designed names (WeekList, TitlePrefix).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textutil/text_view.h"

namespace zorbelin {

template <int N>
class Text {
  static_assert(N >= 1 && N <= kMaxTextLength, "a text holds 1 to 255 characters at most");

 public:
  static constexpr int kMax = N;

  constexpr Text() = default;

  // From a NUL-terminated string (usually a literal); keeps at most the first N characters.
  constexpr Text(const char* s) {  // NOLINT(google-explicit-constructor): texts are values
    while (s != nullptr && *s != '\0' && length < N)
      chars[length++] = static_cast<unsigned char>(*s++);
  }

  // From another text of any maximum; a longer value keeps its first N characters.
  template <int M>
  constexpr Text(const Text<M>& other) {  // NOLINT(google-explicit-constructor)
    Append(other);
  }

  // From raw bytes, which may include NUL; keeps at most the first N of them.
  static constexpr Text FromBytes(const unsigned char* bytes, std::size_t count) {
    Text t;
    for (std::size_t i = 0; i < count && t.length < N; ++i) t.chars[t.length++] = bytes[i];
    return t;
  }

  [[nodiscard]] constexpr int Length() const { return length; }
  [[nodiscard]] constexpr bool Empty() const { return length == 0; }
  [[nodiscard]] constexpr bool Full() const { return length == N; }
  // The character at 0-based position i; 0 <= i < Length().
  [[nodiscard]] constexpr unsigned char operator[](int i) const {
    assert(i >= 0 && i < length && "text index out of range");
    return chars[i];
  }
  [[nodiscard]] constexpr const unsigned char* Data() const { return chars; }
  // The characters as a string view.
  [[nodiscard]] std::string_view View() const {
    return {reinterpret_cast<const char*>(chars), length};
  }

  // Replaces the character at 0-based position i; 0 <= i < Length().
  constexpr void Set(int i, unsigned char c) {
    assert(i >= 0 && i < length && "text index out of range");
    chars[i] = c;
  }
  // Appends one character; nothing happens when the text is full.
  constexpr void Append(unsigned char c) {
    if (length < N) chars[length++] = c;
  }
  // Appends the characters of any text as long as there is room.
  constexpr void Append(TextView other) {
    for (int i = 0; i < other.Length() && length < N; ++i) chars[length++] = other[i];
  }
  // Keeps the first n characters (all of them when n >= Length()).
  constexpr void Truncate(int n) {
    if (n < 0) n = 0;
    if (n < length) length = static_cast<unsigned char>(n);
  }

  // The first n characters.
  [[nodiscard]] constexpr Text First(int n) const {
    Text t = *this;
    t.Truncate(n);
    return t;
  }
  // The characters from 0-based position pos to the end.
  [[nodiscard]] constexpr Text From(int pos) const {
    Text t;
    for (int i = pos < 0 ? 0 : pos; i < length; ++i) t.chars[t.length++] = chars[i];
    return t;
  }
  // 0-based position of the first c, or -1.
  [[nodiscard]] constexpr int Find(unsigned char c) const {
    for (int i = 0; i < length; ++i)
      if (chars[i] == c) return i;
    return -1;
  }

  template <int M>
  constexpr bool operator==(const Text<M>& other) const {
    if (length != other.Length()) return false;
    for (int i = 0; i < length; ++i)
      if (chars[i] != other[i]) return false;
    return true;
  }

 private:
  unsigned char length = 0;
  unsigned char chars[static_cast<std::size_t>(N)] = {};
};

// Joins two texts; what lies beyond 255 characters is dropped.
[[nodiscard]] constexpr Text<kMaxTextLength> Join(TextView a, TextView b) {
  Text<kMaxTextLength> t;
  t.Append(a);
  t.Append(b);
  return t;
}

}  // namespace zorbelin

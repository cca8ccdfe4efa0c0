// Text views: a read-only look at 0 to 255 characters held by someone else (a counted text, a
// literal, a record's bytes), so that an operation can take a text of any maximum without a
// copy and without a template per maximum. A view owns nothing: it is valid only while what it
// looks at lives and stays unchanged, so it serves as an argument, never as a stored result.
#pragma once

#include <cassert>
#include <cstddef>
#include <string_view>

namespace zorbelin {

inline constexpr int kMaxTextLength = 255;

template <int N>
class Text;

class TextView {
 public:
  constexpr TextView() = default;

  // The first count characters at start; a count below 0 counts as 0, one above 255 as 255.
  constexpr TextView(const unsigned char* start, int count)
      : chars(start),
        length(count < 0                ? 0
               : count > kMaxTextLength ? kMaxTextLength
                                        : count) {}

  // The characters of a NUL-terminated string (usually a literal) before the NUL, at most 255.
  TextView(const char* s)  // NOLINT(google-explicit-constructor): texts are values
      : chars(reinterpret_cast<const unsigned char*>(s)) {
    while (s != nullptr && length < kMaxTextLength && s[length] != '\0') ++length;
  }

  // All characters of a counted text of any maximum.
  template <int N>
  constexpr TextView(const Text<N>& text)  // NOLINT(google-explicit-constructor)
      : TextView(text.Data(), text.Length()) {}

  [[nodiscard]] constexpr int Length() const { return length; }
  [[nodiscard]] constexpr bool Empty() const { return length == 0; }
  [[nodiscard]] constexpr const unsigned char* Data() const { return chars; }
  // The character at 0-based position i; 0 <= i < Length().
  [[nodiscard]] constexpr unsigned char operator[](int i) const {
    assert(i >= 0 && i < length && "text view index out of range");
    return chars[i];
  }
  // The characters as a string view, as Text::View gives them.
  [[nodiscard]] std::string_view View() const {
    return {reinterpret_cast<const char*>(chars), static_cast<std::size_t>(length)};
  }

  // The first n characters (all of them when n >= Length(), none when n <= 0).
  [[nodiscard]] constexpr TextView First(int n) const { return {chars, n < length ? n : length}; }
  // The characters from 0-based position pos to the end (none when pos >= Length()).
  [[nodiscard]] constexpr TextView From(int pos) const {
    if (pos <= 0) return *this;
    if (pos >= length) return {chars + length, 0};
    return {chars + pos, length - pos};
  }
  // 0-based position of the first c, or -1.
  [[nodiscard]] constexpr int Find(unsigned char c) const {
    for (int i = 0; i < length; ++i)
      if (chars[i] == c) return i;
    return -1;
  }

 private:
  const unsigned char* chars = nullptr;
  int length = 0;
};

}  // namespace zorbelin

// A strict reader of the HJSON that ENiGMA½'s configuration is written in (its oputil writes
// it with the hjson package: root braces, keys and strings without quotes where they need
// none, comments kept). It knows exactly this grammar: comments (#, //, /* */); objects with
// keys quoted ("", '') or quoteless; arrays; strings quoted ("..." or '...', JSON's escapes)
// or quoteless (to the end of the line, trailing blanks dropped); ''' multiline strings;
// true, false, null and numbers where a terminator follows them; members and elements apart
// by commas or line ends. Anything else (a root without braces, a quoteless key with blanks,
// an unterminated string or comment, a bad escape, text after the root) is refused, and so is
// nesting past kHjsonDepth. Nothing is allocated: keys and strings are kept in fixed buffers,
// and a longer one is handed on as cut short.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorbelin {

inline constexpr int kHjsonDepth = 32;
inline constexpr std::size_t kHjsonKeyLength = 64;
inline constexpr std::size_t kHjsonStringLength = 4096;

enum class HjsonKind : uint8_t { kString, kMultilineString, kNumber, kLiteral, kObject, kArray };

// Where a value stands: the keys of the objects above it, "" for an array's element.
struct HjsonPath {
  int depth = 0;
  const char* keys[kHjsonDepth] = {};
  // keys[i] is the key of the value at depth i + 1; true where it was cut to fit.
  bool cut[kHjsonDepth] = {};
  // True when the path is exactly these keys (nullptr-ended), none of them cut.
  [[nodiscard]] bool Is(const char* const* names) const;
};

class HjsonVisitor {
 public:
  virtual ~HjsonVisitor() = default;
  // A value; for a string (quoted or not) its text (cut when `cut`), else empty. For objects
  // and arrays it is called before their members. Return false to stop (the reading then
  // ends as refused).
  virtual bool Value(const HjsonPath& path, HjsonKind kind, const char* text, std::size_t length,
                     bool cut) = 0;
};

struct HjsonResult {
  bool ok = false;
  int line = 0;               // where the reading stopped, when not ok
  const char* why = nullptr;  // in plain words, when not ok
};

[[nodiscard]] HjsonResult ReadHjson(const char* text, std::size_t length, HjsonVisitor& visitor);

}  // namespace zorbelin

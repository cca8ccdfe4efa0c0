// A reader of HJSON exactly as the hjson package (3.2.2, the version ENiGMA½ pins) parses it,
// for ENiGMA½'s configuration: comments (#, //, /* */, a /* left open running to the end);
// a root in braces or without them (then, when it is no object, a single value); keys quoted
// or quoteless (blanks around them, none inside); quoted strings with JSON's escapes (\u pairs
// of surrogates joined, one left alone written as U+FFFD, as node writes it in a path);
// ''' multiline strings (the indentation of their opening line taken off each line, CRs
// dropped); true, false, null and numbers only where a line end, a comma, a closing bracket
// or a comment follows, anything else a quoteless string to the line's end ("8 bit BBS",
// "true believers"); members apart by commas or line ends; a later duplicate key replacing the
// earlier value whole. What hjson refuses is refused, where hjson refuses it.
// Nothing is allocated: strings and the first keys of a path are kept in fixed buffers (a
// longer one is handed on as cut), and nesting is followed to kHjsonDepth levels, a deeper one
// refused in words (hjson under node 20 itself stops between 3,000 and 5,000).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorbelin {

inline constexpr int kHjsonDepth = 512;
// Keys are kept for this many levels; deeper ones are handed on as cut.
inline constexpr int kHjsonKeyDepth = 8;
inline constexpr std::size_t kHjsonKeyLength = 64;
inline constexpr std::size_t kHjsonStringLength = 4096;

enum class HjsonKind : uint8_t { kString, kNumber, kLiteral, kObject, kArray };

// Where a value stands: the keys of the objects above it, "" for an array's element.
struct HjsonPath {
  int depth = 0;
  const char* keys[kHjsonKeyDepth] = {};
  // keys[i] is the key of the value at depth i + 1; true where it was cut to fit.
  bool cut[kHjsonKeyDepth] = {};
  // True when the path is exactly these keys (nullptr-ended), none of them cut.
  [[nodiscard]] bool Is(const char* const* names) const;
};

class HjsonVisitor {
 public:
  virtual ~HjsonVisitor() = default;
  // A value; for a string (quoted, quoteless or multiline) its text as UTF-8 (cut when `cut`;
  // a \u0000 is a NUL in it), else empty. For objects and arrays it is called before their
  // members. A value at depth 0 is the root: a reading without braces that turns out to be
  // no object starts again with a root value. Return false to stop (the reading then ends as
  // refused).
  virtual bool Value(const HjsonPath& path, HjsonKind kind, const char* text, std::size_t length,
                     bool cut) = 0;
};

struct HjsonResult {
  bool ok = false;
  int line = 0;               // where the reading stopped, when not ok
  const char* why = nullptr;  // in plain words, when not ok
  bool tooDeep = false;       // refused for nesting past kHjsonDepth, which hjson may read
};

[[nodiscard]] HjsonResult ReadHjson(const char* text, std::size_t length, HjsonVisitor& visitor);

}  // namespace zorbelin

#include "boards/wwiv/wwiv_probe.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "boards/board_dir.h"
#include "dosutil/dos_queries.h"

namespace zorbelin {

namespace {

// The members cereal reads by name, by the part of the name before any NUL (it compares them as
// C strings).
enum class Name : uint8_t {
  kOther,
  kVersion,
  kConfig,
  kHeader,
  kSystemPw,
  kMsgsDir,
  kGfilesDir,
  kDataDir
};
// A member's value, as far as cereal's loading of it goes.
enum class Kind : uint8_t { kOther, kString, kObject, kArray, kInt };

struct Member {
  Name name;
  Kind kind;
};

// A config.json of kBoardConfigBytes holds fewer members than this in one object.
constexpr std::size_t kMaxMembers = kBoardConfigBytes / 4;

// The members of one object of the document (the root, or the root's member at index inside),
// and the string value of its member at capture.
struct Listing {
  long inside = -1;   // -1: the root object itself
  long capture = -1;  // the member whose string is wanted
  std::size_t count = 0;
  Member members[kMaxMembers] = {};
  int32_t ints[kMaxMembers] = {};
  char captured[kMaxPathLength] = {};
  bool capturedTooLong = false;
};

Name NameOf(const char* s, std::size_t length, long depth) {
  const std::size_t n = strnlen(s, length);
  const auto is = [s, n](const char* name) {
    return n == std::strlen(name) && std::memcmp(s, name, n) == 0;
  };
  if (depth == 1)
    return is("version") ? Name::kVersion : is("config") ? Name::kConfig : Name::kOther;
  if (is("header")) return Name::kHeader;
  if (is("systempw")) return Name::kSystemPw;
  if (is("msgsdir")) return Name::kMsgsDir;
  if (is("gfilesdir")) return Name::kGfilesDir;
  if (is("datadir")) return Name::kDataDir;
  return Name::kOther;
}

// rapidjson's SAX events, kept only for the listed object.
class ListingEvents {
 public:
  explicit ListingEvents(Listing& l) : listing(l) {}

  bool Null() { return Value(Kind::kOther); }
  bool Bool(bool) { return Value(Kind::kOther); }
  bool Int(int i) { return Int32(i); }
  bool Uint(unsigned u) {
    return u <= 0x7FFFFFFFu ? Int32(static_cast<int32_t>(u)) : Value(Kind::kOther);
  }
  bool Int64(int64_t) { return Value(Kind::kOther); }
  bool Uint64(uint64_t) { return Value(Kind::kOther); }
  bool Double(double) { return Value(Kind::kOther); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return Value(Kind::kOther); }
  bool String(const char* s, rapidjson::SizeType length, bool) {
    if (Listed() && current == listing.capture) {
      const std::size_t n = strnlen(s, length);  // cereal makes a std::string of the C string
      if (n >= sizeof listing.captured) {
        listing.capturedTooLong = true;
      } else {
        std::memcpy(listing.captured, s, n);
        listing.captured[n] = '\0';
      }
    }
    return Value(Kind::kString);
  }
  bool StartObject() { return Open(Kind::kObject); }
  bool Key(const char* s, rapidjson::SizeType length, bool) {
    if (depth == 1) ++root;
    if (!Listed()) return true;
    if (listing.count == kMaxMembers) return false;
    current = static_cast<long>(listing.count);
    listing.members[listing.count++] = {NameOf(s, length, depth), Kind::kOther};
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(Kind::kArray); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

 private:
  // In the listed object itself, not deeper.
  bool Listed() const {
    return listing.inside < 0 ? depth == 1 && rootIsObject : depth == 2 && inTarget;
  }
  bool Value(Kind kind) {
    if (Listed() && current >= 0) listing.members[current].kind = kind;
    return true;
  }
  bool Int32(int32_t v) {
    if (Listed() && current >= 0) listing.ints[current] = v;
    return Value(Kind::kInt);
  }
  bool Open(Kind kind) {
    (void)Value(kind);
    if (depth == 0) rootIsObject = kind == Kind::kObject;
    if (depth == 1 && rootIsObject && root - 1 == listing.inside && kind == Kind::kObject)
      inTarget = true;
    ++depth;
    if (Listed()) current = -1;
    return true;
  }
  bool Close() {
    --depth;
    if (depth == 1) inTarget = false;
    return true;
  }

  Listing& listing;
  long depth = 0;
  long root = 0;  // root members seen
  long current = -1;
  bool rootIsObject = false, inTarget = false;
};

// What rapidjson's parser keeps while it parses (strings, the digits of a number, one entry a
// level of nesting): taken from a fixed arena, the last block grown in place.
class Arena {
 public:
  [[maybe_unused]] static constexpr bool kNeedFree = false;  // rapidjson asks it of an allocator
  void Reset() { used = last = 0; }
  void* Malloc(std::size_t size) {
    if (size == 0 || size > sizeof bytes - used) return nullptr;
    last = used;
    used += (size + 15) & ~std::size_t{15};
    return bytes + last;
  }
  void* Realloc(void* old, std::size_t oldSize, std::size_t newSize) {
    if (old == nullptr) return Malloc(newSize);
    if (old == bytes + last && newSize <= sizeof bytes - last) {
      used = last + ((newSize + 15) & ~std::size_t{15});
      return old;
    }
    void* fresh = Malloc(newSize);
    if (fresh != nullptr) std::memcpy(fresh, old, oldSize < newSize ? oldSize : newSize);
    return fresh;
  }
  static void Free(void*) {}

 private:
  // Eight bytes a level of nesting and a string of the whole text, grown by half at a time.
  alignas(16) static inline unsigned char bytes[kBoardConfigBytes * 16];
  std::size_t used = 0, last = 0;
};

// Parses the text as cereal's JSONInputArchive does (rapidjson, full-precision numbers, NaN and
// Infinity allowed) and lists the object asked for; false when the text is no JSON document.
bool List(const char* text, std::size_t length, Listing& listing) {
  static Arena arena;
  arena.Reset();
  rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, Arena> reader(&arena);
  rapidjson::MemoryStream stream(text, length);
  ListingEvents events(listing);
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag |
                              rapidjson::kParseNanAndInfFlag;
  return !reader.Parse<kFlags>(stream, events).IsError();
}

// The member cereal loads for name with its iterator at pos: the one at pos when it has that
// name, else the first of the name; -1 for none.
long Pick(const Listing& l, long pos, Name name) {
  if (pos >= 0 && static_cast<std::size_t>(pos) < l.count && l.members[pos].name == name)
    return pos;
  for (std::size_t i = 0; i < l.count; ++i)
    if (l.members[i].name == name) return static_cast<long>(i);
  return -1;
}

// Where cereal's iterator stands after a member is loaded: past it, or on it when loading it
// failed (a value of another kind).
long After(const Listing& l, long pos, Name name, bool (*loads)(Kind)) {
  const long at = Pick(l, pos, name);
  if (at < 0) return pos;
  return loads(l.members[at].kind) ? at + 1 : at;
}

}  // namespace

WwivConfig ParseWwivConfig(const char* text, std::size_t length) {
  WwivConfig out;
  static Listing listing;
  const bool bom = length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0;
  // Without its byte order mark, for saying what the file would be without it.
  const char* json = bom ? text + 3 : text;
  const std::size_t jsonLength = bom ? length - 3 : length;
  listing = Listing{};
  if (jsonLength == 0 || !List(json, jsonLength, listing)) {
    out.why = "config.json: does not parse as JSON";
    return out;
  }
  const long version = Pick(listing, 0, Name::kVersion);
  if (version < 0 || listing.members[version].kind != Kind::kInt || listing.ints[version] < 1) {
    out.why = "config.json: no \"version\" of 1 or more";
    return out;
  }
  // An array the board takes too (none of config_t's members found in it, all left as they
  // are); anything else it cannot load.
  const long config = Pick(listing, version + 1, Name::kConfig);
  const Kind kind = config < 0 ? Kind::kOther : listing.members[config].kind;
  if (kind != Kind::kObject && kind != Kind::kArray) {
    out.why = "config.json: no \"config\" object";
    return out;
  }
  listing = Listing{};
  listing.inside = config;
  if (kind == Kind::kObject) (void)List(json, jsonLength, listing);
  // config_t's serialize loads header, systempw, msgsdir and gfilesdir before datadir.
  const auto node = [](Kind k) { return k == Kind::kObject || k == Kind::kArray; };
  const auto string = [](Kind k) { return k == Kind::kString; };
  long pos = After(listing, 0, Name::kHeader, node);
  for (const Name n : {Name::kSystemPw, Name::kMsgsDir, Name::kGfilesDir})
    pos = After(listing, pos, n, string);
  const long data = Pick(listing, pos, Name::kDataDir);
  if (data >= 0 && listing.members[data].kind == Kind::kString) {
    listing = Listing{};
    listing.inside = config;
    listing.capture = data;
    (void)List(json, jsonLength, listing);
    if (listing.capturedTooLong) {
      out.why = "config.json: \"datadir\" too long";
      return out;
    }
    std::strcpy(out.dataDir, listing.captured);
  }
  out.byteOrderMark = bom;
  out.ok = true;
  return out;
}

ProbeVerdict ProbeWwiv(FileRole& platform, const char* dir, BoardFinding& finding) {
  static char text[kBoardConfigBytes + 1];
  char json[kMaxPathLength], dat[kMaxPathLength];
  if (!JoinPath(dir, "config.json", json) || !JoinPath(dir, "config.dat", dat))
    return finding.verdict;
  std::size_t length = 0;
  bool trusted = true;
  switch (ReadProbeConfig(
      platform, {json, ProbeVerdict::kRefused, "config.json is longer than 64 KiB: not read"}, text,
      length, trusted, finding)) {
    case ProbeRead::kMissing:
      if (FileExists(platform, dat))
        return Say(finding, ProbeVerdict::kRefused,
                   "WWIV 4 (config.dat, no config.json): its binary configuration is not read; "
                   "WWIV 5's wwivconfig converts it");
      return finding.verdict;
    case ProbeRead::kAnswered:
      return finding.verdict;
    case ProbeRead::kRead:
      break;
  }
  static WwivConfig c;
  c = ParseWwivConfig(text, length);
  if (!c.ok) return Say(finding, ProbeVerdict::kNotThisBoard, c.why);
  if (c.byteOrderMark)
    return Say(finding, ProbeVerdict::kRefused,
               "config.json begins with a UTF-8 byte order mark, with which WWIV does not start "
               "(its JSON reader takes the mark for text): save the file without it");
  const bool own = c.dataDir[0] == '\0';
  return FindInDataDirectory(
      platform, dir, json, trusted,
      {own ? "." : c.dataDir, "datadir", "config.json: datadir", "config.json", "user.lst",
       own ? "config.json sets no datadir: the board's own directory" : "config.json datadir"},
      finding);
}

}  // namespace zorbelin

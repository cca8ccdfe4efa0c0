/*
 * Decides whether a directory holds a WWIV 5 board from its config.json and, if so, goes on to
 * look for user.lst in the data directory. ProbeWwiv reads the text, and ParseWwivConfig runs
 * nlohmann's SAX parser over it with ConfigEvents as the receiver. The events track the nesting
 * depth and the last key, which together tell whether a value belongs to a wanted member. An event
 * that returns false stops the parse; Finish must run afterwards, as it turns what was seen into
 * ok or a reason.
 */
#include "boards/wwiv_probe.h"

#include <cstdio>
#include <cstring>

#include "boards/board_dir.h"
#include "boards/json_sax.h"
#include "dosutil/dos_queries.h"

namespace zorbelin {

namespace {

// Keeps only the members the probe needs; every event answers at once, nothing is stored but
// them, and a nesting deeper than kWwivJsonDepth stops the parse.
class ConfigEvents : public JsonSaxTypes {
 public:
  explicit ConfigEvents(WwivConfig& out) : out_(out) {}

  bool null() { return Scalar(Kind::kOther); }
  bool boolean(bool) { return Scalar(Kind::kOther); }
  // The sign is passed on its own because the cast makes -1 a huge positive number, which would
  // pass as a version of 1 or more.
  bool number_integer(number_integer_t v) { return Integer(v >= 0, static_cast<uint64_t>(v)); }
  bool number_unsigned(number_unsigned_t v) { return Integer(true, v); }
  bool number_float(number_float_t, const string_t&) { return Scalar(Kind::kOther); }
  bool string(string_t& v) {
    if (depth_ == 2 && inConfig_ && key_ == Key::kDataDir) {
      if (out_.haveDataDir) return Fail("config.json: \"datadir\" twice");
      if (v.size() >= sizeof out_.dataDir) return Fail("config.json: \"datadir\" too long");
      out_.haveDataDir = true;
      // The size test above leaves room for the terminating NUL, which the extra byte copies.
      std::memcpy(out_.dataDir, v.c_str(), v.size() + 1);
      // An escaped NUL is valid in a JSON string, but readers of dataDir as a C string would see
      // only the part before it.
      if (v.find('\0') != string_t::npos) return Fail("config.json: a NUL in \"datadir\"");
    } else if (depth_ == 2 && inConfig_ && key_ == Key::kSystemName) {
      systemName_ = true;
    } else if (!Expect(Kind::kString)) {
      return false;
    }
    return Scalar(Kind::kString);
  }
  // Parsing JSON text does not raise this event; the parser's interface requires the method.
  bool binary(binary_t&) { return Fail("config.json: not JSON text"); }
  // The root object raises depth_ to 1 and config to 2, so config's own members are met at depth 2
  // with inConfig_ set. Another root member's object also has depth 2, but without inConfig_, so a
  // datadir in it is ignored.
  bool start_object(std::size_t) {
    if (depth_ == 0) {
      root_ = true;
    } else if (depth_ == 1 && key_ == Key::kConfig) {
      if (config_) return Fail("config.json: \"config\" twice");
      config_ = inConfig_ = true;
    } else if (!Expect(Kind::kObject)) {
      return false;
    }
    return Open();
  }
  bool end_object() {
    // At depth 2 this is the end of config itself; objects nested within it close at 3 or deeper
    // and leave inConfig_ set.
    if (depth_ == 2) inConfig_ = false;
    return Close();
  }
  bool start_array(std::size_t) {
    if (depth_ == 0) return Fail("config.json: an array, not WWIV's object");
    if (!Expect(Kind::kArray)) return false;
    return Open();
  }
  bool end_array() { return Close(); }
  bool key(string_t& k) {
    key_ = Key::kOther;
    if (depth_ == 1 && k == "version") key_ = Key::kVersion;
    if (depth_ == 1 && k == "config") key_ = Key::kConfig;
    if (depth_ == 2 && inConfig_ && k == "datadir") key_ = Key::kDataDir;
    if (depth_ == 2 && inConfig_ && k == "systemname") key_ = Key::kSystemName;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return Fail("config.json: does not parse as JSON");
  }

  // Without a parse, a reason already recorded by an event is kept. After a complete one, the
  // first missing requirement in this order gives the reason, and a missing datadir is not among
  // them.
  void Finish(bool parsed) {
    if (!parsed) {
      if (out_.why == nullptr) out_.why = "config.json: does not parse as JSON";
      return;
    }
    if (!root_)
      out_.why = "config.json: not WWIV's object";
    else if (!version_)
      out_.why = "config.json: no \"version\" of 1 or more";
    else if (!config_)
      out_.why = "config.json: no \"config\" object";
    else if (!systemName_)
      out_.why = "config.json: no config.systemname";
    else
      out_.ok = true;
  }

 private:
  enum class Key : uint8_t { kOther, kVersion, kConfig, kDataDir, kSystemName };
  enum class Kind : uint8_t { kOther, kString, kObject, kArray, kInteger };

  // Keeps the first reason and returns false, so that an event can stop the parse by returning the
  // call.
  bool Fail(const char* why) {
    if (out_.why == nullptr) out_.why = why;
    return false;
  }
  // The members the probe reads have one kind each; another is no WWIV configuration.
  bool Expect(Kind kind) {
    Kind want = Kind::kOther;
    if (depth_ == 1 && key_ == Key::kVersion)
      want = Kind::kInteger;
    else if (depth_ == 1 && key_ == Key::kConfig)
      want = Kind::kObject;
    else if (depth_ == 2 && inConfig_ && (key_ == Key::kDataDir || key_ == Key::kSystemName))
      want = Kind::kString;
    // Members the probe does not read may have any kind. A version of 1.0 arrives as a float,
    // kOther, and is refused here, as is a null datadir.
    if (want == Kind::kOther || want == kind) return true;
    return Fail("config.json: a member of the wrong kind");
  }
  bool Integer(bool nonNegative, uint64_t v) {
    if (depth_ == 1 && key_ == Key::kVersion) {
      if (version_) return Fail("config.json: \"version\" twice");
      if (!nonNegative || v < 1) return Fail("config.json: no \"version\" of 1 or more");
      version_ = true;
      return Scalar(Kind::kInteger);
    }
    if (!Expect(Kind::kInteger)) return false;
    return Scalar(Kind::kInteger);
  }
  bool Scalar(Kind kind) {
    if (depth_ == 0) return Fail("config.json: not WWIV's object");
    if (!Expect(kind)) return false;
    // The value has used up its key; clearing it keeps a later value from being taken for the same
    // member.
    key_ = Key::kOther;
    return true;
  }
  bool Open() {
    if (++depth_ > kWwivJsonDepth) return Fail("config.json: nested too deep");
    key_ = Key::kOther;
    return true;
  }
  bool Close() {
    --depth_;
    key_ = Key::kOther;
    return true;
  }

  WwivConfig& out_;
  // Objects and arrays open around the current event: 0 before the root, 1 among its members.
  int depth_ = 0;
  Key key_ = Key::kOther;
  bool root_ = false, version_ = false, config_ = false, inConfig_ = false, systemName_ = false;
};

}  // namespace

WwivConfig ParseWwivConfig(const char* text, std::size_t length) {
  WwivConfig out;
  ConfigEvents events(out);
  // The final true is the strict mode: anything but white space after the root value is a parse
  // error.
  const bool parsed = nlohmann::json::sax_parse(text, text + length, &events,
                                                nlohmann::json::input_format_t::json, true);
  events.Finish(parsed);
  return out;
}

ProbeVerdict ProbeWwiv(Platform& platform, const char* dir, BoardFinding& finding) {
  // Static, so the buffer is shared between calls; the parsed result does not point into it, since
  // datadir is copied.
  static char text[kBoardConfigBytes + 1];
  char json[kMaxPathLength], dat[kMaxPathLength];
  if (!JoinPath(dir, "config.json", json) || !JoinPath(dir, "config.dat", dat))
    return finding.verdict;
  std::size_t length = 0;
  bool trusted = true;
  DosError error = kNoError;
  switch (ReadConfigFile(platform, json, text, kBoardConfigBytes, length, trusted, error)) {
    case ConfigRead::kMissing:
      // config.dat matters only when config.json is missing; with neither, the verdict already in
      // finding stands.
      if (FileExists(platform, dat))
        return Say(finding, ProbeVerdict::kRefused,
                   "WWIV 4 (config.dat, no config.json): its binary configuration is not read; "
                   "WWIV 5's wwivconfig converts it");
      return finding.verdict;
    case ConfigRead::kFailed:
      return ReadFailed(finding, json, error);
    case ConfigRead::kTooLong:
      return Say(finding, ProbeVerdict::kRefused, "config.json is longer than 64 KiB: not read");
    case ConfigRead::kRead:
      break;
  }
  // c must live until FindInDataDirectory returns, because the call below is given a pointer into
  // c.dataDir.
  const WwivConfig c = ParseWwivConfig(text, length);
  if (!c.ok) return Say(finding, ProbeVerdict::kNotThisBoard, c.why);
  return FindInDataDirectory(
      platform, dir, json, trusted,
      {c.haveDataDir ? c.dataDir : "data", "datadir", "config.json: datadir", "config.json",
       "user.lst",
       c.haveDataDir ? "config.json datadir" : "config.json sets no datadir: the default data"},
      finding);
}

}  // namespace zorbelin

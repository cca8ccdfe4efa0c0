/*
 * Reads board configuration files through the host, decides whether the paths they name may be
 * followed, and finds the user database behind them. Reading also yields whether the file's writer
 * is trusted, and that flag decides how strictly the path checks treat what the file names.
 * Answers gather in a BoardFinding that the caller owns: the helpers for refusals fill it and
 * return its verdict, so a check can end with a single return. A path is checked before the
 * database is looked for.
 */
#include "boards/board_dir.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "boards/board_files.h"
#include "dosutil/dos_queries.h"
#include "dosutil/file_name.h"

namespace zorbelin {

// Trust is asked of the open handle, so the answer concerns the very file whose bytes are read.
// After kFailed the buffer may hold part of the file with no NUL after it; use bytes and length as
// the file's text only after kRead.
ConfigRead ReadConfigFile(FileRole& platform, const char* path, char* bytes, std::size_t capacity,
                          std::size_t& length, bool& trusted, DosError& error) {
  length = 0;
  trusted = true;
  error = kNoError;
  bytes[0] = '\0';
  if (!FileExists(platform, path)) return ConfigRead::kMissing;
  BoardFile file(platform);
  if ((error = file.Open(path)) != kNoError) return ConfigRead::kFailed;
  if ((error = platform.NamesOfFileTrusted(path, file.Handle(), trusted)) != kNoError)
    return ConfigRead::kFailed;
  // One byte past the capacity tells a file that does not fit.
  auto* u = reinterpret_cast<unsigned char*>(bytes);
  if ((error = ReadFullAt(platform, file.Handle(), 0, u, capacity + 1, length)) != kNoError)
    return ConfigRead::kFailed;
  if ((error = file.Close()) != kNoError) return ConfigRead::kFailed;
  // With a capacity of 65,536, a file of exactly that size gives length 65,536 and its NUL goes in
  // the spare byte. A larger one gives 65,537 and is refused whole, never cut short.
  if (length > capacity) {
    length = 0;
    bytes[0] = '\0';
    return ConfigRead::kTooLong;
  }
  bytes[length] = '\0';
  return ConfigRead::kRead;
}

// A missing file leaves finding untouched, so the probe can decide for itself what that means; the
// two kAnswered cases have already set the verdict.
ProbeRead ReadProbeConfig(FileRole& platform, const ProbeConfig& config,
                          char (&text)[kBoardConfigBytes + 1], std::size_t& length, bool& trusted,
                          BoardFinding& finding) {
  DosError error = kNoError;
  switch (ReadConfigFile(platform, config.path, text, kBoardConfigBytes, length, trusted, error)) {
    case ConfigRead::kMissing:
      return ProbeRead::kMissing;
    case ConfigRead::kFailed:
      (void)ReadFailed(finding, config.path, error);
      return ProbeRead::kAnswered;
    case ConfigRead::kTooLong:
      (void)Say(finding, config.tooLongVerdict, config.tooLong);
      return ProbeRead::kAnswered;
    case ConfigRead::kRead:
      break;
  }
  return ProbeRead::kRead;
}

// For an untrusted writer "data/../users" may be followed, while "data/../../users" may not; an
// absolute path is not settled here, and KeptInsideBoard asks the host about it.
bool MayFollow(bool trusted, const char* fromBoardDir) {
  if (trusted) return true;
  if (FormOfPath(fromBoardDir) != PathForm::kRelative) return false;
  // The names go to the host as they stand: its own separators separate.
  return !ClimbsAboveItsStart(fromBoardDir, IsPathSeparator('\\'));
}

ProbeVerdict KeptInsideBoard(FileRole& platform, const char* dir, bool trusted,
                             const char* fromBoardDir, const NamedPlace& place,
                             BoardFinding& finding) {
  if (MayFollow(trusted, fromBoardDir)) return ProbeVerdict::kFound;
  char path[kMaxPathLength];
  // A relative path that gets here climbs out by its text and is refused without asking the host,
  // even if it would lead back in. Only an absolute one goes on to be located.
  if (FormOfPath(fromBoardDir) != PathForm::kAbsolute ||
      !PathFromDirectory(dir, fromBoardDir, path))
    return OutsideBoard(finding, place);
  // Starts as the refusing answer, so a place the host did not set would not be let through.
  Place where = Place::kOutside;
  if (const DosError e = platform.PlaceOfDirectory(dir, path, where))
    return ReadFailed(finding, dir, e);
  switch (where) {
    case Place::kInside:
    case Place::kMissing:  // nothing there to read: the caller says what is missing
      return ProbeVerdict::kFound;
    case Place::kRefused:
      return OutsideBoard(finding, place,
                          "leads from the board's user's files into another owner's");
    case Place::kOutside:
      break;
  }
  return OutsideBoard(finding, place);
}

ProbeVerdict OutsideBoard(BoardFinding& finding, const NamedPlace& place, const char* reason) {
  finding.outsideBoard = true;
  char why[kMaxTextLength];
  // The value is cut to 48 characters so that a long path leaves room for the reason after it.
  std::snprintf(why, sizeof why, "its %s %.48s %s", place.setting, place.value, reason);
  (void)ReadFailed(finding, place.config, kAccessDenied);
  // ReadFailed has recorded the config file and the access error without touching why; Say then
  // adds the words, so the finding holds both.
  return Say(finding, ProbeVerdict::kRefused, why);
}

ProbeVerdict Say(BoardFinding& finding, ProbeVerdict verdict, const char* text) {
  finding.verdict = verdict;
  finding.why =
      ProbeText::FromBytes(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
  return verdict;
}

// A format may use only a: printf ignores the surplus b. Text from a configuration belongs in a or
// b, not in format, where a % would be read as a conversion.
ProbeVerdict Refuse(BoardFinding& finding, const char* format, const char* a, const char* b) {
  char text[kMaxTextLength];
  std::snprintf(text, sizeof text, format, a, b);
  return Say(finding, ProbeVerdict::kRefused, text);
}

ProbeVerdict FindInDataDirectory(FileRole& platform, const char* dir, const char* config,
                                 bool trusted, const DataDirectory& data, BoardFinding& finding) {
  if (data.value[0] == '\0') return Refuse(finding, "%s is empty", data.named);
  if (FormOfPath(data.value) == PathForm::kForeign)
    return Refuse(finding, "%s %.80s is a Windows path, which names no directory on this system",
                  data.named, data.value);
  char shown[kMaxPathLength], database[kMaxPathLength];
  // For the directory /srv/bbs, the value data and the file user.lst, shown is data/user.lst, and
  // database is the same path taken from /srv/bbs, ready to open.
  if (!JoinPath(data.value, data.userFile, shown) || !PathFromDirectory(dir, shown, database))
    return Refuse(finding, "%s makes too long a path", data.named);
  // Must come before FileExists, so that no file is looked for in a place the writer may not name.
  // A directory that does not exist passes here and is reported below as holding no database.
  if (const ProbeVerdict v = KeptInsideBoard(platform, dir, trusted, data.value,
                                             {config, data.key, data.value}, finding);
      v != ProbeVerdict::kFound)
    return v;
  if (!FileExists(platform, database)) {
    char text[kMaxTextLength];
    std::snprintf(text, sizeof text, "%s names the data directory %.80s, which holds no %s",
                  data.config, data.value, data.userFile);
    return Say(finding, ProbeVerdict::kRefused, text);
  }
  // The paths are filled in only after the checks have passed. strcpy does not look at the room,
  // so the finding's arrays must be at least as long as what is copied.
  std::strcpy(finding.database, database);
  std::strcpy(finding.shown, shown);
  std::strcpy(finding.config, config);
  finding.setting = data.setting;
  finding.verdict = ProbeVerdict::kFound;
  return finding.verdict;
}

ProbeVerdict ReadFailed(BoardFinding& finding, const char* path, DosError error) {
  finding.readError = error;
  // Copies at most one byte less than the array holds and leaves the last byte alone, so a path
  // that fills it relies on that byte being zero already.
  std::strncpy(finding.failedFile, path, sizeof finding.failedFile - 1);
  finding.verdict = ProbeVerdict::kRefused;
  return finding.verdict;
}

}  // namespace zorbelin

#include "boards/mystic/mystic_probe.h"

#include <cstdio>
#include <cstring>

#include "boards/board_dir.h"
#include "dosutil/dos_queries.h"

namespace zorbelin {

namespace {

// A Pascal string of at most width characters at offset: false when its length byte is
// larger or a character is a control character.
bool PascalString(const unsigned char* bytes, std::size_t offset, std::size_t width,
                  char (&out)[kMaxPathLength]) {
  const std::size_t n = bytes[offset];
  if (n > width) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = bytes[offset + 1 + i];
    if (c < 0x20 || c == 0x7F) return false;
    out[i] = static_cast<char>(c);
  }
  out[n] = '\0';
  return true;
}

bool LooksLikeVersion(const char* v) {
  return v[0] >= '0' && v[0] <= '9' && v[1] == '.' && v[2] >= '0' && v[2] <= '9';
}

}  // namespace

ProbeVerdict ProbeMystic(FileRole& platform, const char* dir, BoardFinding& finding) {
  static char text[kBoardConfigBytes + 1];
  char path[kMaxPathLength];
  if (!JoinPath(dir, "mystic.dat", path)) return finding.verdict;
  std::size_t length = 0;
  bool trusted = true;
  if (ReadProbeConfig(platform,
                      {path, ProbeVerdict::kNotThisBoard, "mystic.dat: longer than any Mystic's"},
                      text, length, trusted, finding) != ProbeRead::kRead)
    return finding.verdict;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  char version[kMaxPathLength];
  if (length <= kMysticVersionWidth ||
      !PascalString(bytes, kMysticVersionAt, kMysticVersionWidth, version) ||
      !LooksLikeVersion(version))
    return Say(finding, ProbeVerdict::kNotThisBoard, "mystic.dat: no Mystic version at its start");
  if (std::strncmp(version, "1.10", 4) != 0)
    return Refuse(finding, "Mystic %.8s (mystic.dat): only Mystic 1.10's files are read", version);
  char data[kMaxPathLength];
  if (length != kMysticConfigLength ||
      !PascalString(bytes, kMysticDataPathAt, kMysticDataPathWidth, data))
    return Say(finding, ProbeVerdict::kRefused,
               "mystic.dat says Mystic 1.10 but is not its 5282-byte configuration record");
  return FindInDataDirectory(
      platform, dir, path, trusted,
      {data, "DataPath", "mystic.dat: DataPath", "mystic.dat", "users.dat", "mystic.dat DataPath"},
      finding);
}

}  // namespace zorbelin

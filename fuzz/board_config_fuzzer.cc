// The readers of the boards' configuration on arbitrary bytes, by the first byte: ENiGMA½'s
// HJSON, WWIV's config.json through the JSON library, Synchronet's main.ini through its own
// INI reader and its [dir] data made a directory on both systems' rules, and the whole of --board
// on a directory holding the bytes as each board's file. Every reading ends with an answer (a
// refusal names its line and why), a board found names a database that is there, and no file is
// left open.
#include <cstdlib>
#include <cstring>
#include <string>

#include "boards/board_find.h"
#include "boards/board_formats.h"
#include "boards/enigma/enigma_probe.h"
#include "boards/enigma/hjson_reader.h"
#include "boards/synchronet/synchronet_ini.h"
#include "boards/synchronet/synchronet_prep_dir.h"
#include "boards/wwiv/wwiv_probe.h"
#include "memory_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorbelin;
  if (size < 1) return 0;
  const auto* text = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;
  switch (data[0] % 4) {
    case 0: {
      EnigmaConfig c;
      const bool ok = ParseEnigmaConfig(text, length, c);
      if (ok != c.ok || (!ok && c.why == nullptr)) std::abort();
      if (c.includes > kEnigmaMaxIncludes) std::abort();
      if (c.haveDb && !c.dbCut && c.dbLength >= kMaxPathLength) std::abort();
      break;
    }
    case 1: {
      const WwivConfig w = ParseWwivConfig(text, length);
      if (!w.ok && w.why == nullptr) std::abort();
      if (std::strlen(w.dataDir) >= kMaxPathLength || (w.ok && w.why != nullptr)) std::abort();
      break;
    }
    case 2: {
      static char value[kSynchronetIniValueBytes];
      const IniLookup found =
          FindSynchronetIniValue(text, length, "dir", "data", IniRead::kString, value);
      if (found != IniLookup::kValue) break;
      if (std::strlen(value) >= sizeof value) std::abort();
      for (const PathStyle style : {PathStyle::kPosix, PathStyle::kWindows}) {
        char out[kMaxPathLength];
        const PrepDir r = SynchronetPrepDir("/sbbs/ctrl", value, style, kSynchronetDirBytes, out);
        if (r == PrepDir::kDirectory && (std::strlen(out) > kSynchronetDirBytes || out[0] == '\0'))
          std::abort();
      }
      break;
    }
    case 3: {
      testing::MemoryPlatform platform;
      platform.directories = {"b", "b/ctrl", "b/data", "b/data/user", "b/config", "b/db"};
      const testing::Bytes bytes(data + 1, data + size);
      // The bytes as every board's file that --board recognises it by, from the table.
      std::size_t count = 0;
      const BoardFormatRow* rows = BoardFormatRows(count);
      for (std::size_t i = 0; i < count; ++i)
        if (rows[i].probeFile != nullptr)
          platform.files[std::string("b/") + rows[i].probeFile] = bytes;
      platform.files["b/package.json"] =
          testing::Bytes{'{', '"', 'n', 'a', 'm', 'e', '"', ':', '"', 'e', 'n',
                         'i', 'g', 'm', 'a', '-', 'b', 'b', 's', '"', '}'};
      platform.files["b/data/user/user.tab"] = testing::Bytes(1000, '\t');
      platform.files["b/data/user.lst"] = testing::Bytes(1024, 0);
      platform.files["b/data/users.dat"] = testing::Bytes(1536, 0);
      platform.files["b/db/user.sqlite3"] = testing::Bytes(16, 0);
      BoardSource source;
      std::strcpy(source.boardDir, "b");
      static BoardFinding found;
      found = BoardFinding();
      const Stop s = FindBoard(platform, source, found);
      if (!s) {
        uint16_t attributes = 0;
        if (!platform.QueryFileAttributes(source.path, attributes)) std::abort();
      } else if (s.code == kNoBoardFound && found.why.Empty()) {
        std::abort();
      }
      if (platform.OpenHandles() != 0) std::abort();
      break;
    }
  }
  return 0;
}

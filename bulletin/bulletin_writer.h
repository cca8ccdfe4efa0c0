// The two bulletins. A bulletin is a code-page-437 text file: a 77-column box drawn with line
// characters, its title centred, the names in four 17-character columns filled top to bottom
// and then left to right, closed by a credit text with no line end:
//
//   top border    C9, 75 x CD, BB
//   title line    BA, Center(TitlePrefix + title, 75), BA
//   divider line  CC, then 18 x CD and D1 three times, 18 x CD, B9
//   name rows     BA, then (blank, 17-character cell, B3) three times, blank, cell, BA
//   bottom border C8, then 18 x CD and CF three times, 18 x CD, BC
//   credit text   "Produced by Zorbelin (" CreditContact ")" and two blanks
//
// Every line but the credit text ends with CR LF, so the file is 79 x (4 + rows) bytes plus
// the credit text, with rows = (count + 3) / 4.
#pragma once

#include <cstdint>

#include "bulletin/name_lists.h"
#include "bulletin/run_settings.h"
#include "bulletin/run_source.h"
#include "stop/stop.h"
#include "textutil/text_view.h"

namespace zorbelin {

class ConsoleRole;
class OutputRole;
class Platform;
class ReplacementRole;
class TextFileWriter;
struct BulletinSites;

enum class BulletinKind : uint8_t { kWeek, kMonth };

inline constexpr int kCellWidth = 17;
inline constexpr int kLineWidth = 77;
inline constexpr int kBulletinBufferSize = 4096;
inline constexpr char CreditContact[] = "Zorbelin Central BBS: (555) 010-4242 28800,N,8,1";

// The name (0 to 255 characters) fitted to exactly width (0 to 24) characters: trimmed, then
// cut to 24; when longer than width and holding a blank, its first word shortened once to an
// initial and a period; then padded with blanks or cut.
[[nodiscard]] NameText FitName(TextView name, int width);
// The same written straight into the width bytes from cell on.
void FitNameInto(TextView name, int width, unsigned char* cell);

// Writes the credit text, with no line end, and checks the outcome; a stop names the file name.
[[nodiscard]] Stop CreditLine(TextFileWriter& file, const BulletinSites& sites, const char* name);

// The length in bytes of a bulletin of count names.
[[nodiscard]] uint64_t BulletinLength(uint16_t count);

// Writes the bulletin of that kind, of the names in lists under the settings' title prefix, to
// its file (created, or an existing one replaced) and closes it, the cells fitted to the board
// of source; in a dry run (RunSource::dryRun) creates nothing and shows the bulletin on
// standard output instead, after the name is judged as its creation would judge it. With
// nameLater its name is made durable with the next bulletin's, where they share a directory,
// or by the platform's SyncDeferredNames. The file goes through replacements, the dry run's
// text through output; a write that fails on a break request (console) is the break.
[[nodiscard]] Stop WriteBulletin(ReplacementRole& platform, OutputRole& output,
                                 ConsoleRole& console, const RunSettings& settings,
                                 const RunLists& lists, const RunSource& source, BulletinKind kind,
                                 bool nameLater = false);
// The same through the whole host.
[[nodiscard]] Stop WriteBulletin(Platform& platform, const RunSettings& settings,
                                 const RunLists& lists, const RunSource& source, BulletinKind kind,
                                 bool nameLater = false);

}  // namespace zorbelin

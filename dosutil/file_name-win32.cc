#include "dosutil/file_name.h"

namespace zorbelin {

// Windows drops trailing blanks and periods from a name it is given ("BULLETIN.WEK. " opens
// BULLETIN.WEK).
bool DroppedAtNameEnd(unsigned char c) { return c == ' ' || c == '.'; }

PathStyle HostPathStyle() { return PathStyle::kWindows; }

}  // namespace zorbelin

#include "boards/ini_text.h"

namespace zorbelin {

int ParseIniText(const char* /*text*/, IniEntry /*entry*/, void* /*user*/) { return kNoIniReader; }

}  // namespace zorbelin

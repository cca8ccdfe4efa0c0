#include "dosutil/help_switch.h"

namespace zorbelin {

bool IsHostHelpSwitch(const char*) { return false; }

}  // namespace zorbelin

#include <cstring>

#include "dosutil/help_switch.h"

namespace zorbelin {

bool IsHostHelpSwitch(const char* argument) { return std::strcmp(argument, "/?") == 0; }

}  // namespace zorbelin

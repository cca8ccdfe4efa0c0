/*
 * Compares the whole argument, so "/?x" is no help request, and supplies fixed usage lines about
 * standard error.
 */
#include <cstring>

#include "dosutil/help_switch.h"

namespace zorbelin {

bool IsHostHelpSwitch(const char* argument) { return std::strcmp(argument, "/?") == 0; }

const char* HostConsoleHelp() {
  return "Messages go to standard error: a console window is cleared first; a file or a\n"
         "pipe gets no clearing and no bell.\n";
}

}  // namespace zorbelin

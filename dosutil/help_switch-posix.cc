/*
 * Takes no argument as a help request and supplies fixed usage lines about standard error.
 */
#include "dosutil/help_switch.h"

namespace zorbelin {

bool IsHostHelpSwitch(const char*) { return false; }

const char* HostConsoleHelp() {
  return "Messages go to standard error: a terminal is cleared first; a file, a pipe or the\n"
         "journal gets no clearing and no bell, and lines that end in LF.\n";
}

}  // namespace zorbelin

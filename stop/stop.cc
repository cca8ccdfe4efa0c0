/*
 * Formats the report line of a failed operation; the remainder by 1000 keeps the code to the three
 * digits that fit.
 */
#include "stop/stop.h"

#include <cstdio>

namespace zorbelin {

FailureReport FormatFailureReport(DosError code, OpSite site) {
  FailureReport report{};
  std::snprintf(report.text, sizeof report.text, "Runtime error %03u at %04X:%04X.\r\n",
                static_cast<unsigned>(code % 1000), static_cast<unsigned>(site.segment),
                static_cast<unsigned>(site.offset));
  return report;
}

}  // namespace zorbelin

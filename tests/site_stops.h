// The file and step each address of the run stands for, written out once for the tests: a stop
// at an address, carrying what the run's own stop there carries. The failure line is made from
// what a stop carries alone; these tests hold that the run's stops carry, address by address,
// the file and step the table of addresses promises the operator.
#pragma once

#include "bulletin/run_settings.h"
#include "bulletin/run_source.h"
#include "stop/stop.h"

namespace zorbelin::testing {

// The stop the run makes when the operation at site fails with code, for a run of those
// settings and that source; its file is kept until the next call (or in the settings and
// source). A site of no file (the console) carries the console's name.
[[nodiscard]] Stop StopAtSite(const RunSettings& settings, const RunSource& source, DosError code,
                              OpSite site);

}  // namespace zorbelin::testing

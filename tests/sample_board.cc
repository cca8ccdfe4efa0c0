/*
 * Makes USERFILE.DAT from the sample's users.csv, then copies the settings file beside it; the
 * first step to fail ends the set-up with its message.
 */
#include "sample_board.h"

#include <sstream>
#include <system_error>

#include "dosutil/platform.h"
#include "tools/user_file_tool.h"

namespace zorbelin::testing {

::testing::AssertionResult PutSampleBoard(const std::filesystem::path& directory) {
  std::ostringstream err;
  if (MakeUsers(HostFilePlatform(), SAMPLE_BOARD_DIR "/users.csv",
                (directory / "USERFILE.DAT").string(), false, err) != kToolOk)
    return ::testing::AssertionFailure() << err.str();
  std::error_code ec;
  // Without an overwrite option, a ZORBELIN.DAT already in directory is an error.
  std::filesystem::copy_file(SAMPLE_BOARD_DIR "/ZORBELIN.DAT", directory / "ZORBELIN.DAT", ec);
  if (ec) return ::testing::AssertionFailure() << "ZORBELIN.DAT: " << ec.message();
  return ::testing::AssertionSuccess();
}

}  // namespace zorbelin::testing

// The bundled sample board (examples/sample-board) set up in a directory, as `make run` sets
// it up: its users made into USERFILE.DAT by zorbelin-users' own code, and its settings file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace zorbelin::testing {

// Success, or why the board could not be set up.
::testing::AssertionResult PutSampleBoard(const std::filesystem::path& directory);

}  // namespace zorbelin::testing

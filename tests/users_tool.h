// zorbelin-users run as a script runs it: in a directory of the test's own, without a
// terminal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "terminal_run.h"

namespace zorbelin::testing {

// The options of such a run, for a test to add to.
inline RunOptions UsersToolOptions(std::vector<std::string> args) {
  RunOptions o;
  o.program = ZORBELIN_USERS_BINARY;
  o.terminal = false;
  o.args = std::move(args);
  return o;
}

// A test with a directory of its own, in which Tool runs zorbelin-users on the day now.
class UsersToolTest : public ::testing::Test {
 protected:
  RunResult Tool(std::vector<std::string> args) const {
    RunOptions o = UsersToolOptions(std::move(args));
    o.now = now;
    return RunZorbelin(dir.Path(), o);
  }
  std::string now = RunOptions{}.now;
  ScratchDirectory dir;
};

}  // namespace zorbelin::testing

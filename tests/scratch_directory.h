// A directory of a test's own under the system's temporary directory, removed with all it
// holds when the test is done.
#pragma once

#include <filesystem>
#include <string>

namespace zorbelin::testing {

// A fresh temporary directory, removed with everything in it at destruction.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  [[nodiscard]] const std::filesystem::path& Path() const { return path; }
  void Write(const std::string& name, const std::string& bytes) const;
  [[nodiscard]] std::string Read(const std::string& name) const;
  [[nodiscard]] bool Exists(const std::string& name) const;

 private:
  std::filesystem::path path;
};

// The whole of the file at path, as bytes (empty when it cannot be read).
[[nodiscard]] std::string FileBytes(const std::filesystem::path& path);

// Why a directory of root's inside dir would not be root's alone (a directory above dir that
// another user may change: TMPDIR below one, say), for a test's skip reason; empty when it
// would be.
std::string WhyNotRootsAloneBelow(const std::filesystem::path& dir);

}  // namespace zorbelin::testing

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
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  [[nodiscard]] std::string Read(const std::string& name) const;
  [[nodiscard]] bool Exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace zorbelin::testing

/*
 * Makes a uniquely named directory through mkdtemp, reads and writes files in it by name as raw
 * bytes, and deletes the tree at the end. A separate check climbs from a path's parent to the
 * root, looking at owner and mode.
 */
#include "scratch_directory.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zorbelin::testing {

ScratchDirectory::ScratchDirectory() {
  // mkdtemp replaces the X's in place, so templ holds the real name afterwards.
  std::string templ = (std::filesystem::temp_directory_path() / "zorbelin-test-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr)
    throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  path = templ;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ec;
  // Tests may leave directories without write permission behind.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path, ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path, ec);
}

void ScratchDirectory::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream f(path / name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open fails the stream too, so a missing parent directory also throws here.
  if (!f) throw std::runtime_error("cannot write " + name);
}

std::string ScratchDirectory::Read(const std::string& name) const { return FileBytes(path / name); }

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool ScratchDirectory::Exists(const std::string& name) const {
  return std::filesystem::exists(path / name);
}

std::string WhyNotRootsAloneBelow(const std::filesystem::path& dir) {
  for (std::filesystem::path p = dir.parent_path();; p = p.parent_path()) {
    struct stat st;
    if (stat(p.c_str(), &st) != 0) return "cannot stat " + p.string();
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // The sticky bit stops others renaming or removing root's entries: root's 1777 directory
    // passes, 0777 does not.
    if (st.st_uid != 0 || (othersWrite && (st.st_mode & S_ISVTX) == 0))
      return p.string() +
             " is a directory another user may change: nothing below it is root's alone";
    // The root is its own parent, which ends the climb once it has been checked.
    if (p == p.parent_path()) return "";
  }
}

}  // namespace zorbelin::testing

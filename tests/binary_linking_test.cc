// What the programs need at run time, read from their own ELF files: the C library, which a
// preloaded library (libfaketime) can stand in front of, and no C++ runtime of the system's.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zorbelin::testing {
namespace {

// The DT_NEEDED entries of a 64-bit little-endian ELF file, from its section headers: the
// dynamic section and the string table it names.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> needed;
  Elf64_Ehdr header;
  if (bytes.size() < sizeof header) return {"<not an ELF file>"};
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return {"<not a 64-bit ELF file>"};
  const auto section = [&](std::size_t i) {
    Elf64_Shdr s{};
    const std::size_t at = header.e_shoff + i * header.e_shentsize;
    if (at + sizeof s <= bytes.size()) std::memcpy(&s, bytes.data() + at, sizeof s);
    return s;
  };
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr dynamic = section(i);
    if (dynamic.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr strings = section(dynamic.sh_link);
    for (std::size_t at = dynamic.sh_offset;
         at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, bytes.data() + at, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_NEEDED)
        needed.emplace_back(bytes.c_str() + strings.sh_offset + entry.d_un.d_val);
    }
  }
  return needed;
}

class Linking : public ::testing::TestWithParam<const char*> {};

TEST_P(Linking, NeedsTheCLibraryAndNoSharedCxxRuntime) {
#ifdef ZORBELIN_SANITIZED
  GTEST_SKIP() << "the sanitizer build links the shared C++ runtime on purpose";
#endif
  const std::vector<std::string> needed = NeededLibraries(GetParam());
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end())
      << ::testing::PrintToString(needed);
  for (const std::string& library : needed) {
    EXPECT_EQ(library.find("libstdc++"), std::string::npos) << library;
    EXPECT_EQ(library.find("libgcc_s"), std::string::npos) << library;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Linking,
                         ::testing::Values(ZORBELIN_BINARY, ZORBELIN_USERS_BINARY));

}  // namespace
}  // namespace zorbelin::testing

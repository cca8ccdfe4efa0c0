// What the programs need at run time, read from their own ELF files: the C library, which a
// preloaded library (libfaketime) can stand in front of, and no C++ runtime of the system's.
// SQLite is no library they need to start: it is loaded when needed (its .note.dlopen).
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

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The DT_NEEDED entries of a 64-bit little-endian ELF file, from its section headers: the
// dynamic section and the string table it names.
std::vector<std::string> NeededLibraries(const std::string& path) {
  const std::string bytes = FileBytes(path);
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

// The descriptions of the notes of one type and owner in the section of that name, read from
// the section headers and the section names' string table.
std::vector<std::string> Notes(const std::string& path, const std::string& sectionName,
                               uint32_t type, const std::string& owner) {
  const std::string bytes = FileBytes(path);
  Elf64_Ehdr header;
  if (bytes.size() < sizeof header) return {};
  std::memcpy(&header, bytes.data(), sizeof header);
  const auto section = [&](std::size_t i) {
    Elf64_Shdr s{};
    const std::size_t at = header.e_shoff + i * header.e_shentsize;
    if (at + sizeof s <= bytes.size()) std::memcpy(&s, bytes.data() + at, sizeof s);
    return s;
  };
  const Elf64_Shdr names = section(header.e_shstrndx);
  std::vector<std::string> found;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr s = section(i);
    if (s.sh_type != SHT_NOTE || bytes.c_str() + names.sh_offset + s.sh_name != sectionName)
      continue;
    const auto padded = [](std::size_t n) { return (n + 3) / 4 * 4; };
    for (std::size_t at = s.sh_offset; at + sizeof(Elf64_Nhdr) <= s.sh_offset + s.sh_size;) {
      Elf64_Nhdr note;
      std::memcpy(&note, bytes.data() + at, sizeof note);
      const std::size_t name = at + sizeof note;
      const std::size_t description = name + padded(note.n_namesz);
      if (note.n_type == type && note.n_namesz > 0 &&
          std::string(bytes.data() + name, note.n_namesz - 1) == owner)
        found.emplace_back(bytes.c_str() + description);  // a NUL-terminated text
      at = description + padded(note.n_descsz);
    }
  }
  return found;
}

// SQLite is loaded at run time, by the ENiGMA½ reader alone: the programs do not need it to
// start, and say in their .note.dlopen (the format systemd gives its optional libraries) which
// library they load, so that packaging tools can see it. Synchronet's main.ini is read by the
// program's own reader, and no INI library is named.
TEST_P(Linking, LoadsItsOptionalLibrariesOnlyWhenAskedAndSaysSoInItsDlopenNotes) {
  for (const std::string& library : NeededLibraries(GetParam())) {
    EXPECT_EQ(library.find("libsqlite3"), std::string::npos) << library;
    EXPECT_EQ(library.find("libinih"), std::string::npos) << library;
  }
  const std::vector<std::string> notes = Notes(GetParam(), ".note.dlopen", 0x407c0c0a, "FDO");
  ASSERT_EQ(notes.size(), 1u);
  for (const char* soname : {R"("soname":["libsqlite3.so.0"])"}) {
    int found = 0;
    for (const std::string& note : notes) {
      EXPECT_EQ(note.front(), '[') << "a JSON array: " << note;
      EXPECT_NE(note.find(R"("priority":"required")"), std::string::npos) << note;
      if (note.find(soname) != std::string::npos) ++found;
    }
    EXPECT_EQ(found, 1) << soname;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Linking,
                         ::testing::Values(ZORBELIN_BINARY, ZORBELIN_USERS_BINARY));

}  // namespace
}  // namespace zorbelin::testing

// The ELF note through which packaging tools see a library that a program loads with dlopen
// rather than links (the format systemd gives its optional libraries: a note of type
// 0x407c0c0a, owner "FDO", in the section .note.dlopen, holding a JSON array). A file that
// loads a library places one with
//   [[gnu::used, gnu::section(".note.dlopen")]] alignas(4) const auto kNote = DlopenNoteOf(kJson);
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorbelin {

constexpr uint32_t kDlopenNoteType = 0x407c0c0a;

constexpr std::size_t PaddedToFour(std::size_t n) { return (n + 3) / 4 * 4; }

template <std::size_t JsonSize>
struct DlopenNote {
  uint32_t ownerSize;
  uint32_t descriptionSize;
  uint32_t type;
  char owner[4];  // "FDO" and its NUL
  char description[PaddedToFour(JsonSize)];
};

template <std::size_t JsonSize>
constexpr DlopenNote<JsonSize> DlopenNoteOf(const char (&json)[JsonSize]) {
  DlopenNote<JsonSize> note{4, JsonSize, kDlopenNoteType, {'F', 'D', 'O', '\0'}, {}};
  for (std::size_t i = 0; i < JsonSize; ++i) note.description[i] = json[i];
  return note;
}

}  // namespace zorbelin

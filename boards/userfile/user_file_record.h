// The user database's record format, as far as Zorbelin depends on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calendar/day_number.h"
#include "textutil/counted_text.h"

namespace zorbelin {

using NameText = Text<24>;

// One record of USERFILE.DAT: 258 bytes, numbers little-endian.
//   offset   0, 4 bytes: not read
//   offset   4, 1 byte : name length, 0 to 255
//   offset   5, 24     : the first 24 characters of the name (code page 437)
//   offset  29, 195    : not read
//   offset 224, 4 bytes: birth date, a signed 32-bit DayNumber; -1 (BadDate) = none on file
//   offset 228, 30     : not read
// Only as many name characters as the length gives are used, and at most 24 of them.
inline constexpr int kUserRecordSize = 258;
inline constexpr int kNameLengthOffset = 4;
inline constexpr int kNameOffset = 5;
inline constexpr int kNameCapacity = 24;
inline constexpr int kBirthDateOffset = 224;

struct UserRecord {
  unsigned char bytes[kUserRecordSize] = {};
};

// A record where it lies, in a read buffer say: the 258 bytes from bytes on.
struct UserRecordView {
  const unsigned char* bytes;
  // Implicit: a whole record is seen where it is.
  constexpr UserRecordView(const UserRecord& r) : bytes(r.bytes) {}
  constexpr explicit UserRecordView(const unsigned char* record) : bytes(record) {}
};

// The user's name as the record holds it, at most its first 24 characters.
[[nodiscard]] constexpr NameText UserName(UserRecordView r) {
  const int length = r.bytes[kNameLengthOffset];
  return NameText::FromBytes(
      r.bytes + kNameOffset,
      static_cast<std::size_t>(length < kNameCapacity ? length : kNameCapacity));
}

[[nodiscard]] constexpr DayNumber BirthDate(UserRecordView r) {
  const unsigned char* b = r.bytes + kBirthDateOffset;
  const uint32_t bits =
      uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  return static_cast<DayNumber>(bits);
}

// Fills a record for a user: all bytes zero but the name and the birth date. The length byte
// keeps the name's full length (up to 255) even though only 24 characters fit.
constexpr void SetUserFields(UserRecord& r, const unsigned char* name, std::size_t length,
                             DayNumber birthDate) {
  for (unsigned char& b : r.bytes) b = 0;
  r.bytes[kNameLengthOffset] = static_cast<unsigned char>(length > 255 ? 255 : length);
  for (std::size_t i = 0; i < length && i < kNameCapacity; ++i) r.bytes[kNameOffset + i] = name[i];
  const auto bits = static_cast<uint32_t>(birthDate);
  for (int i = 0; i < 4; ++i)
    r.bytes[kBirthDateOffset + i] = static_cast<unsigned char>(bits >> (8 * i));
}

}  // namespace zorbelin

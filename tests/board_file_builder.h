// Builds the boards' user databases for tests, byte by byte from the boards' own record
// definitions (Synchronet's userfields.h and its 3.19 sbbsdefs.h, WWIV's sdk/vardec.h,
// Mystic's records.pas), never from the readers under test.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "civil_days.h"
#include "memory_platform.h"

namespace zorbelin::testing {

inline void PutLe32(Bytes& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// --- Synchronet 3.20 user.tab: 68 tab-separated fields, the line padded with tabs to 999
// bytes and ended by LF.
struct SbbsUser {
  std::string alias;
  std::string name;
  std::string birth;  // field 12 as stored
  uint32_t misc = 0;  // field 16, written in hexadecimal
  std::string rest;   // field 55, restriction letters
};

inline Bytes SbbsLine(uint32_t number, const SbbsUser& u) {
  std::vector<std::string> f(68);
  f[0] = std::to_string(number);
  f[1] = u.alias;
  f[2] = u.name;
  f[12] = u.birth;
  f[13] = "?";
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", u.misc);
  f[16] = hex;
  f[17] = f[18] = "0";
  f[55] = u.rest;
  std::string line;
  for (const std::string& s : f) line += s + "\t";
  line.resize(999, '\t');
  line += '\n';
  return ToBytes(line);
}

inline Bytes SbbsTab(const std::vector<SbbsUser>& users) {
  Bytes file;
  uint32_t n = 0;
  for (const SbbsUser& u : users) {
    const Bytes l = SbbsLine(++n, u);
    file.insert(file.end(), l.begin(), l.end());
  }
  return file;
}

// --- Synchronet 3.19 user.dat: 834-byte records of ETX-padded fields: alias at 0 (25),
// name at 25 (25), birth at 338 (8), restrictions at 525 and misc at 538 (8 hex digits
// each), CR LF after the restrictions (533) and at the end (832).
inline Bytes SbbsDatRecord(const SbbsUser& u, uint32_t restrictionBits) {
  Bytes r(834, 3);
  const auto put = [&](std::size_t at, std::size_t width, const std::string& s) {
    for (std::size_t i = 0; i < width && i < s.size(); ++i)
      r[at + i] = static_cast<unsigned char>(s[i]);
  };
  char hex[16];
  put(0, 25, u.alias);
  put(25, 25, u.name);
  put(338, 8, u.birth);
  std::snprintf(hex, sizeof hex, "%x", restrictionBits);
  put(525, 8, hex);
  r[533] = '\r';
  r[534] = '\n';
  std::snprintf(hex, sizeof hex, "%x", u.misc);
  put(538, 8, hex);
  r[832] = '\r';
  r[833] = '\n';
  return r;
}

// --- WWIV 5 user.lst: 1024-byte userrec; name[31] at 0, realname[21] at 31, inact at 576,
// birth month, day and year - 1900 at 630, 631, 632.
struct WwivUser {
  std::string name;
  std::string realName;
  uint8_t inact = 0;
  int month = 0, day = 0, year = 0;  // year in full; all zero = none
};

inline Bytes WwivRecord(const WwivUser& u, std::size_t length = 1024) {
  Bytes r(length, 0);
  for (std::size_t i = 0; i < u.name.size() && i < 31; ++i)
    r[i] = static_cast<unsigned char>(u.name[i]);
  for (std::size_t i = 0; i < u.realName.size() && i < 21; ++i)
    r[31 + i] = static_cast<unsigned char>(u.realName[i]);
  r[576] = u.inact;
  r[630] = static_cast<unsigned char>(u.month);
  r[631] = static_cast<unsigned char>(u.day);
  r[632] = static_cast<unsigned char>(u.year == 0 ? 0 : u.year - 1900);
  return r;
}

// Record 0 (unused by the board), then one record per user.
inline Bytes WwivList(const std::vector<WwivUser>& users, std::size_t length = 1024) {
  Bytes file(length, 0);
  for (const WwivUser& u : users) {
    const Bytes r = WwivRecord(u, length);
    file.insert(file.end(), r.begin(), r.end());
  }
  return file;
}

// --- Mystic 1.10 users.dat: 1536-byte RecUser; Flags at 4, Handle String[30] at 8,
// RealName String[30] at 39, Birthday (Julian day) at 185, FirstOn (DOS date/time) at 1044.
struct MysticUser {
  std::string handle;
  std::string realName;
  uint32_t flags = 0;
  int32_t birthJulian = 0;
  int signupYear = 2020, signupMonth = 6, signupDay = 15;  // 0: FirstOn left zero
  int handleLengthByte = -1;                               // when it should differ
};

inline uint32_t DosDateTime(int year, int month, int day) {
  if (year == 0) return 0;
  const auto date = static_cast<uint32_t>((year - 1980) << 9 | month << 5 | day);
  return date << 16 | (12u << 11);  // noon
}

inline Bytes MysticRecord(const MysticUser& u) {
  Bytes r(1536, 0);
  PutLe32(r, 0, 1);
  PutLe32(r, 4, u.flags);
  r[8] = static_cast<unsigned char>(u.handleLengthByte >= 0 ? u.handleLengthByte
                                                            : static_cast<int>(u.handle.size()));
  for (std::size_t i = 0; i < u.handle.size() && i < 30; ++i)
    r[9 + i] = static_cast<unsigned char>(u.handle[i]);
  r[39] = static_cast<unsigned char>(u.realName.size());
  for (std::size_t i = 0; i < u.realName.size() && i < 30; ++i)
    r[40 + i] = static_cast<unsigned char>(u.realName[i]);
  PutLe32(r, 185, static_cast<uint32_t>(u.birthJulian));
  PutLe32(r, 1044, DosDateTime(u.signupYear, u.signupMonth, u.signupDay));
  return r;
}

inline Bytes MysticFile(const std::vector<MysticUser>& users) {
  Bytes file;
  for (const MysticUser& u : users) {
    const Bytes r = MysticRecord(u);
    file.insert(file.end(), r.begin(), r.end());
  }
  return file;
}

}  // namespace zorbelin::testing

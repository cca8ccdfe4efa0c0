// Days as the standard library's civil calendar counts them: the independent side of the
// checks of our own calendar.
#pragma once

#include <chrono>
#include <cstdint>

namespace zorbelin::testing {

// Day 0 of the program's day numbers.
inline constexpr std::chrono::sys_days kDayZero =
    std::chrono::year{1600} / std::chrono::January / 1;

// A day as the standard library's civil calendar counts it from 1 January 1600.
inline int32_t ChronoDay(int day, int month, int year) {
  const std::chrono::sys_days d{std::chrono::year{year} /
                                std::chrono::month{static_cast<unsigned>(month)} /
                                std::chrono::day{static_cast<unsigned>(day)}};
  return static_cast<int32_t>((d - kDayZero).count());
}

// The Julian Day Number of a date: 1 January 1970 is JDN 2440588.
inline int32_t JulianDay(int day, int month, int year) {
  const std::chrono::sys_days d{std::chrono::year{year} /
                                std::chrono::month{static_cast<unsigned>(month)} /
                                std::chrono::day{static_cast<unsigned>(day)}};
  return static_cast<int32_t>(d.time_since_epoch().count() + 2440588);
}

}  // namespace zorbelin::testing

// The local time zone of a test, set through TZ and put back when the test is done.
#pragma once

#include <optional>
#include <string>

namespace zorbelin::testing {

// The local time zone of the run is zone (a TZ value) for the life of the object.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old;
};

}  // namespace zorbelin::testing

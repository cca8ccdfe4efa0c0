// Date pictures on arbitrary pictures, texts and values.
#include <cstdlib>
#include <cstring>

#include "calendar/date_picture.h"
#include "calendar/today.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorbelin;
  if (size < 8) return 0;
  int16_t values[3];
  std::memcpy(values, data, sizeof values);
  DefaultYear = static_cast<int16_t>(1600 + (data[6] % 200) * 12);
  DefaultMonth = static_cast<uint8_t>(1 + data[7] % 12);
  data += 8;
  size -= 8;
  const std::size_t split = size / 2;
  const Picture picture = Picture::FromBytes(data, split);
  const Picture text = Picture::FromBytes(data + split, size - split);

  // Parsing: a valid result lies in the calendar and formats back to itself.
  DMY d;
  const bool valid = TextToDMY(picture, text, d);
  const DayNumber dn = TextToDayNumber(picture, text);
  if (valid != (dn != BadDate)) std::abort();
  if (dn != BadDate) {
    if (dn < kFirstValidDay || dn > kLastValidDay) std::abort();
    if (DMYtoDayNumber(d.day, d.month, d.year) != dn) std::abort();
    if (TextToDayNumber("mm-dd-yyyy", DayNumberToText("mm-dd-yyyy", dn)) != dn) std::abort();
  }

  // Formatting: as long as the picture, whatever the values.
  const Picture formatted = DMYToText(picture, values[0], values[1], values[2]);
  if (formatted.Length() != picture.Length()) std::abort();
  const Picture fromNumber = DayNumberToText(picture, dn);
  if (fromNumber.Length() != picture.Length()) std::abort();
  // And a valid date written into a picture with all three fields reads back as that date.
  const DayNumber some = DMYtoDayNumber(values[0], values[1], values[2]);
  if (some != BadDate && TextToDayNumber("dd/mm/yyyy", DayNumberToText("dd/mm/yyyy", some)) != some)
    std::abort();
  return 0;
}

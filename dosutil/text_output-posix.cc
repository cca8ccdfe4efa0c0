#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "dosutil/syscalls-posix.h"
#include "dosutil/text_output.h"

namespace zorbelin {

LocaleCharset HostLocaleCharset() {
  // A locale object of its own: the program keeps the "C" locale that every program starts
  // in, whatever the environment names.
  static const LocaleCharset charset = [] {
    const locale_t locale = sys::Newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return LocaleCharset::kUnnamed;
    const char* codeset = sys::NlLanginfoL(CODESET, locale);
    LocaleCharset found = LocaleCharset::kEightBit;
    // The C and POSIX locales name no character set; the C library calls theirs ASCII.
    if (codeset == nullptr || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
        std::strcmp(codeset, "ASCII") == 0)
      found = LocaleCharset::kUnnamed;
    else if (std::strcmp(codeset, "UTF-8") == 0)
      found = LocaleCharset::kUtf8;
    sys::Freelocale(locale);
    return found;
  }();
  return charset;
}

}  // namespace zorbelin

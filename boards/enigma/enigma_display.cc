#include "boards/enigma/enigma_display.h"

namespace zorbelin {

using namespace display_rule;

namespace {

bool IsCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// Dropping one % can bring another before two capitals ("%%UN"): drop until none is left.
LongText EnigmaPlain(LongText t) {
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (int i = 0; i + 2 < t.Length() && !dropped; ++i) {
      if (t[i] == '%' && IsCapital(t[i + 1]) && IsCapital(t[i + 2])) {
        t = Join(t.First(i), t.From(i + 1));
        dropped = true;
      }
    }
  }
  return t;
}

}  // namespace

bool EnigmaNamePlain(NameText& name) { return MadePlain(name, EnigmaPlain(WithoutControls(name))); }

BulletinNameAdvice EnigmaBulletinName(TextView name) {
  const NameParts p = PartsOf(name);
  // Every other extension, none included, is decoded as UTF-8.
  for (const char* ext : {".ans", ".asc", ".pcb", ".bbs", ".txt"})
    if (ExtensionIs(name, p, ext)) return {};
  const bool fits = name.Length() + 4 <= Text<32>::kMax;
  return {false, WithExtension(name, p, ".asc", ".ASC", !fits)};
}

}  // namespace zorbelin

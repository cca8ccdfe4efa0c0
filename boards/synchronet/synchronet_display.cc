#include "boards/synchronet/synchronet_display.h"

namespace zorbelin {

using namespace display_rule;

namespace {

bool IsUpperHex(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Synchronet's @-code ends at the next @ and holds no blank, tab or line end; PCBoard's
// @Xnn (two upper-case hex digits) has no closing @.
bool MayOpenAtCode(const LongText& t, int at) {
  if (at + 3 < t.Length() && t[at + 1] == 'X' && IsUpperHex(t[at + 2]) && IsUpperHex(t[at + 3]))
    return true;
  for (int j = at + 1; j < t.Length(); ++j) {
    if (t[j] == '@') return true;
    if (t[j] == ' ' || t[j] == '\t' || t[j] == '\r' || t[j] == '\n') return false;
  }
  return false;
}

LongText SynchronetPlain(const LongText& t) {
  LongText out;
  for (int i = 0; i < t.Length(); ++i) {
    if (t[i] == '@' && MayOpenAtCode(t, i))
      out.Append("@AT@");
    else
      out.Append(t[i]);
  }
  return out;
}

}  // namespace

bool SynchronetNamePlain(NameText& name) {
  return MadePlain(name, SynchronetPlain(PipesAsStrokes(WithoutControls(name))));
}

BulletinNameAdvice SynchronetBulletinName(TextView name) {
  const NameParts p = PartsOf(name);
  // printfile shows .utf8 as UTF-8, .seq as PETSCII, .rip as RIP; BullsEye hands a name
  // with ".htm" anywhere in it to its HTML viewer.
  const bool other = ExtensionIs(name, p, ".utf8") || ExtensionIs(name, p, ".seq") ||
                     ExtensionIs(name, p, ".rip") || Contains(name, ".htm");
  if (!other) return {};
  Text<32> s = WithExtension(name, p, ".msg", ".MSG", true);
  // A ".htm" left before the extension would still go to the HTML viewer; one in a
  // directory's name is the sysop's to move.
  for (int i = p.base; i + 3 < s.Length(); ++i)
    if (s[i] == '.' && s[i + 1] == 'h' && s[i + 2] == 't' && s[i + 3] == 'm') s.Set(i, '_');
  return {false, s};
}

}  // namespace zorbelin

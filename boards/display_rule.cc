/*
 * Supplies the steps from which the boards' rules are built. A name filter strips control
 * characters, deals with the lead characters and ends in MadePlain, which stores the result. A
 * file name rule takes offsets from PartsOf and must pass them on with the same text, since
 * ExtensionIs and WithExtension index by them.
 */
#include "boards/display_rule.h"

namespace zorbelin {

namespace display_rule {

namespace {

constexpr unsigned char kLineStroke = 0xB3;  // code page 437's single vertical line

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool HasLowerCase(TextView name, int from) {
  for (int i = from; i < name.Length(); ++i)
    if (name[i] >= 'a' && name[i] <= 'z') return true;
  return false;
}

}  // namespace

LongText WithoutControls(const NameText& name) {
  LongText t;
  for (int i = 0; i < name.Length(); ++i)
    if (!IsControl(name[i])) t.Append(name[i]);
  return t;
}

LongText PipesAsStrokes(LongText t) {
  for (int i = 0; i < t.Length(); ++i)
    if (t[i] == '|') t.Set(i, kLineStroke);
  return t;
}

bool MadePlain(NameText& name, LongText plain) {
  // Converted before the comparison, so that a difference lost in the conversion does not count as
  // a change.
  const NameText shown = plain;
  if (shown == name) return false;
  name = shown;
  return true;
}

NameParts PartsOf(TextView name) {
  NameParts p;
  for (int i = 0; i < name.Length(); ++i)
    if (name[i] == '/' || name[i] == '\\' || name[i] == ':') p.base = i + 1;
  p.dot = name.Length();
  // Stopping above base keeps a leading dot in the name: ".ans" has no extension, while "a.b.ans"
  // gives dot 3.
  for (int i = name.Length() - 1; i > p.base; --i) {
    if (name[i] == '.') {
      p.dot = i;
      break;
    }
  }
  return p;
}

bool ExtensionIs(TextView name, const NameParts& p, const char* ext) {
  const TextView want(ext);
  if (name.Length() - p.dot != want.Length()) return false;
  for (int i = 0; i < want.Length(); ++i)
    if (Lower(name[p.dot + i]) != want[i]) return false;
  return true;
}

bool Contains(TextView text, const char* what) {
  const TextView w(what);
  for (int i = 0; i + w.Length() <= text.Length(); ++i) {
    int k = 0;
    while (k < w.Length() && text[i + k] == w[k]) ++k;
    if (k == w.Length()) return true;
  }
  return false;
}

Text<32> WithExtension(TextView name, const NameParts& p, const char* lower, const char* upper,
                       bool replace) {
  const char* ext = HasLowerCase(name, p.base) ? lower : upper;
  const int extLength = TextView(ext).Length();
  LongText t;
  t.Append(TextView(name.Data(), replace ? p.dot : name.Length()));
  // The name gives way, not the extension: it is cut until both fit.
  if (t.Length() + extLength > Text<32>::kMax) t = t.First(Text<32>::kMax - extLength);
  t.Append(ext);
  return t;
}

}  // namespace display_rule

bool PipeCodesNamePlain(NameText& name) {
  using namespace display_rule;
  return MadePlain(name, PipesAsStrokes(WithoutControls(name)));
}

}  // namespace zorbelin

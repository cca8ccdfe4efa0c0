#include "boards/display_codes.h"

#include "boards/board_formats.h"

namespace zorbelin {

namespace {

using LongText = Text<kMaxTextLength>;

constexpr unsigned char kLineStroke = 0xB3;  // code page 437's single vertical line

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
bool IsCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }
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

// The last component of a path, as offsets into it: where it starts, and where its extension
// (the last dot) starts, or its end when it has none.
struct NameParts {
  int base = 0;
  int dot = 0;
};

NameParts PartsOf(TextView name) {
  NameParts p;
  for (int i = 0; i < name.Length(); ++i)
    if (name[i] == '/' || name[i] == '\\' || name[i] == ':') p.base = i + 1;
  p.dot = name.Length();
  for (int i = name.Length() - 1; i > p.base; --i) {
    if (name[i] == '.') {
      p.dot = i;
      break;
    }
  }
  return p;
}

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The extension (from its dot) equals ext, written in lower case, whatever its case.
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

bool HasLowerCase(TextView name, int from) {
  for (int i = from; i < name.Length(); ++i)
    if (name[i] >= 'a' && name[i] <= 'z') return true;
  return false;
}

// The name with ext added (or, where that is too long for a settings line, put in place of its
// extension), in the case the name's last component is written in.
Text<32> WithExtension(TextView name, const NameParts& p, const char* lower, const char* upper,
                       bool replace) {
  const char* ext = HasLowerCase(name, p.base) ? lower : upper;
  const int extLength = TextView(ext).Length();
  LongText t;
  t.Append(TextView(name.Data(), replace ? p.dot : name.Length()));
  if (t.Length() + extLength > Text<32>::kMax) t = t.First(Text<32>::kMax - extLength);
  t.Append(ext);
  return t;
}

// name made plain by plain; true when that changed it.
bool MadePlain(NameText& name, LongText plain) {
  const NameText shown = plain;
  if (shown == name) return false;
  name = shown;
  return true;
}

}  // namespace

bool SynchronetNamePlain(NameText& name) {
  return MadePlain(name, SynchronetPlain(PipesAsStrokes(WithoutControls(name))));
}

bool PipeCodesNamePlain(NameText& name) {
  return MadePlain(name, PipesAsStrokes(WithoutControls(name)));
}

bool EnigmaNamePlain(NameText& name) { return MadePlain(name, EnigmaPlain(WithoutControls(name))); }

PlainName PlainOnBoard(BoardFormat format, const NameText& name) {
  PlainName p{name, false};
  if (const DisplayCodesFilter filter = RowOf(format).displayCodes) p.changed = filter(p.name);
  return p;
}

BulletinNameAdvice AdviseBulletinName(BoardFormat format, TextView name) {
  const NameParts p = PartsOf(name);
  switch (format) {
    case BoardFormat::kSynchronet:
    case BoardFormat::kSynchronetDat: {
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
    case BoardFormat::kEnigma: {
      // Every other extension, none included, is decoded as UTF-8.
      for (const char* ext : {".ans", ".asc", ".pcb", ".bbs", ".txt"})
        if (ExtensionIs(name, p, ext)) return {};
      const bool fits = name.Length() + 4 <= Text<32>::kMax;
      return {false, WithExtension(name, p, ".asc", ".ASC", !fits)};
    }
    case BoardFormat::kWwiv:
    case BoardFormat::kMystic:
    case BoardFormat::kUserFile:
      // WWIV and Mystic send a file's bytes as they are, whatever its name.
      break;
  }
  return {};
}

void PlainNameVisitor::Visit(const BoardUser& user) {
  const PlainName plain = PlainOnBoard(format_, user.name);
  if (!plain.changed) {
    next_.Visit(user);
    return;
  }
  BoardUser shown = user;
  shown.name = plain.name;
  shown.nameMadePlain = true;
  next_.Visit(shown);
}

}  // namespace zorbelin

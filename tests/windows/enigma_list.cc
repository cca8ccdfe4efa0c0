// enigma-list FILE [real]: every user of an ENiGMA½ user database as the reader hands it on, one
// line each (number, name in hexadecimal, birth date, skip reason), then the outcome. For
// comparing the Windows build, with SQLite compiled in, with the Linux one.
#include <cstdio>

#include "boards/enigma/enigma_users.h"

namespace {

class Print : public zorbelin::BoardUserVisitor {
 public:
  void Visit(const zorbelin::BoardUser& user) override {
    std::printf("%lu\t", static_cast<unsigned long>(user.number));
    for (int i = 0; i < user.name.Length(); ++i) std::printf("%02X", user.name[i]);
    const zorbelin::DMY d = zorbelin::DayNumberToDMY(user.birthDate);
    std::printf("\t%04d-%02d-%02d\t%d\n", d.year, d.month, d.day, static_cast<int>(user.skip));
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace zorbelin;
  if (argc < 2) {
    std::fprintf(stderr, "usage: enigma-list FILE [real]\n");
    return 2;
  }
  BoardSource source;
  source.format = BoardFormat::kEnigma;
  std::snprintf(source.path, sizeof source.path, "%s", argv[1]);
  source.realNames = argc > 2;
  Print print;
  const Stop s = ReadEnigmaUsers(HostPlatform(), source, print);
  std::printf("stop %d %03u %04X:%04X\n", static_cast<int>(s.kind), s.code, s.site.segment,
              s.site.offset);
  return 0;
}

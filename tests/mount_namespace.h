// Whether this process can make a mount namespace of its own (unshare -m), where a test mounts
// the file systems it needs without touching the machine's.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace zorbelin::testing {

// Empty when a mount namespace can be made; otherwise why not, in the words of the real cause
// (not root, or what unshare said), for a test's skip reason.
inline std::string WhyNoMountNamespace() {
  if (geteuid() != 0) return "needs root to make a mount namespace (unshare -m)";
  FILE* probe = popen("unshare -m true 2>&1", "r");
  if (probe == nullptr) return "cannot start unshare -m";
  std::string said;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, probe)) > 0;)
    said.append(buffer, n);
  if (pclose(probe) == 0) return "";
  while (!said.empty() && said.back() == '\n') said.pop_back();
  return "a mount namespace cannot be made here (unshare -m: " +
         (said.empty() ? std::string("it said nothing") : said) + ")";
}

}  // namespace zorbelin::testing

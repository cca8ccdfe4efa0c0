// hold-open FILE COMMAND...: opens FILE for writing, shared as a board's own software would,
// runs COMMAND while holding it, and exits with COMMAND's exit status (or 200 when FILE or
// COMMAND cannot be opened or started).
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: hold-open FILE COMMAND...\n");
    return 200;
  }
  const HANDLE held =
      CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold-open: cannot open %s: error %lu\n", argv[1], GetLastError());
    return 200;
  }
  std::string command;
  for (int i = 2; i < argc; ++i) command += std::string(i > 2 ? " " : "") + "\"" + argv[i] + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                      &pi)) {
    std::fprintf(stderr, "hold-open: cannot run %s: error %lu\n", command.c_str(), GetLastError());
    return 200;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD status = 200;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(held);
  return static_cast<int>(status);
}

#include "terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zorbelin::testing {

namespace {

// Reads errno, so it must directly follow the call that failed.
void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// Appends what fd has to offer; false at its end.
bool Drain(int fd, std::string& into) {
  char buf[4096];
  // Ends only at EAGAIN, end of file or an error, so fd must be non-blocking or this would hang
  // while the writer is idle.
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    return false;  // 0: end of a pipe; EIO: every slave end of the terminal closed
  }
}

}  // namespace

RunResult RunZorbelin(const std::filesystem::path& directory, const RunOptions& options) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) Fail("posix_openpt");
  const std::string slaveName = ptsname(master);
  // Raw mode: the program's bytes arrive exactly as written (no CR LF translation).
  const int slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) Fail("open slave");
  termios tio{};
  tcgetattr(slave, &tio);
  cfmakeraw(&tio);
  if (options.outputStopped) tio.c_iflag |= IXON;
  tcsetattr(slave, TCSANOW, &tio);
  if (options.outputStopped) {
    // The line discipline takes in what the master writes later, on a loaded machine after the
    // program's first console write: an XOFF, then a byte behind it, which can be read once the
    // XOFF before it has stopped the output; the byte is then thrown away.
    const char xoffAndMark[] = {0x13, 'x'};
    if (::write(master, xoffAndMark, 2) != 2) Fail("XOFF");
    for (int i = 0, queued = 0; i < 10000; ++i) {
      if (ioctl(slave, FIONREAD, &queued) == 0 && queued > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    tcflush(slave, TCIFLUSH);
  }

  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) Fail("pipe");

  std::vector<std::string> argv = options.wrapper;
  argv.push_back(options.program);
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env;
  std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";  // libfaketime is preloaded
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    if (var.rfind("ASAN_OPTIONS=", 0) == 0) {
      asan += ":" + var.substr(13);
    } else if (var.rfind("LD_PRELOAD=", 0) != 0 && var.rfind("FAKETIME", 0) != 0 &&
               var.rfind("TZ=", 0) != 0 && var.rfind("JOURNAL_STREAM=", 0) != 0 &&
               var.rfind("INVOCATION_ID=", 0) != 0) {
      // Not what systemd set for the suite's own run: a test names the journal where it means it.
      env.push_back(var);
    }
  }

  if (options.pinDate) {
    env.push_back(std::string("LD_PRELOAD=") + FAKETIME_LIBRARY);
    env.push_back("FAKETIME=@" + options.now);
  }
  env.push_back("TZ=UTC0");  // a rule, not a zone file: the C library reads nothing for it
  for (const std::string& var : options.environment) {
    if (var.rfind("ASAN_OPTIONS=", 0) == 0) {
      asan += ":" + var.substr(13);
    } else {
      env.push_back(var);
    }
  }
  env.push_back(asan);
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    setsid();
    if (options.terminal) {
      const int tty = ::open(slaveName.c_str(), O_RDWR);
      if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(120);
      dup2(tty, 0);  // as for a sysop at the keyboard; it also keeps the terminal open
      if (tty > 2) ::close(tty);
    } else {
      const int null = ::open("/dev/null", O_RDONLY);
      dup2(null, 0);
      if (null > 2) ::close(null);
    }
    ::close(slave);
    ::close(master);
    if (options.terminal && options.standardOutputToTerminal) {
      dup2(0, 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    if (options.terminal && options.standardErrorToTerminal) dup2(0, 2);
    if (!options.standardErrorFile.empty()) {
      const int file =
          ::open(options.standardErrorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (file < 0) _exit(123);
      dup2(file, 2);
      if (file > 2) ::close(file);
    }
    if (options.closeStandardError) ::close(2);
    if (chdir(directory.c_str()) != 0) _exit(121);
    signal(SIGPIPE, SIG_DFL);
    close_range(3, ~0u, 0);  // the program starts with only its three standard descriptors
    execvpe(cargv[0], cargv.data(), cenv.data());
    _exit(122);
  }
  ::close(slave);
  ::close(out[1]);
  ::close(err[1]);
  for (int fd : {master, out[0], err[0]}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

  RunResult result;
  std::thread helper;
  if (options.whileRunning) helper = std::thread([&] { options.whileRunning(pid, master); });

  bool outOpen = true, errOpen = true, terminalOpen = true, exited = false;
  int wstatus = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!exited || outOpen || errOpen) {
    pollfd fds[3] = {{master, POLLIN, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    poll(fds, 3, 20);
    if (terminalOpen) terminalOpen = Drain(master, result.console);
    if (terminalOpen && options.hangUpWhenBlocked && InWrite(pid)) {
      ::close(master);
      master = -1;
      terminalOpen = false;
    }
    if (outOpen) outOpen = Drain(out[0], result.standardOutput);
    if (errOpen) errOpen = Drain(err[0], result.standardError);
    if (!exited && waitpid(pid, &wstatus, WNOHANG) == pid) exited = true;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      if (helper.joinable()) helper.join();
      throw std::runtime_error("zorbelin did not finish within 60 seconds");
    }
  }
  if (terminalOpen) Drain(master, result.console);
  if (helper.joinable()) helper.join();
  if (master >= 0) ::close(master);
  ::close(out[0]);
  ::close(err[0]);
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  return result;
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return result;
  char buffer[512];
  // Reads to the end before pclose, so the command is not cut off while writing. Standard error is
  // captured only if the command redirects it.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) result.output.append(buffer, n);
  result.status = pclose(p);
  return result;
}

void ResumeOutput(int terminal) {
  const char xon = 0x11;
  if (::write(terminal, &xon, 1) != 1) Fail("XON");
}

bool InWrite(pid_t pid) {
  // The file starts with the call number while the process is blocked; a running or vanished
  // process yields no number, hence false.
  std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return f >> number && number == SYS_write;
}

bool WaitUntilBlockedInWrite(pid_t pid) {
  // Up to half a minute: a loaded machine (a parallel suite, a sanitizer build) can take
  // seconds to bring the program to its first console write.
  for (int i = 0; i < 3000; ++i) {
    if (InWrite(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

namespace {

// The first process under pid (itself included) whose command is comm, or "".
std::string Descendant(const std::string& pid, const std::string& comm) {
  // The kernel keeps at most 15 characters of a command name, so a longer comm never matches.
  std::ifstream name("/proc/" + pid + "/comm");
  std::string own;
  std::getline(name, own);
  if (own == comm) return pid;
  // Searches depth first; a process that ends meanwhile simply has no children to read.
  std::ifstream kids("/proc/" + pid + "/task/" + pid + "/children");
  for (std::string kid; kids >> kid;) {
    const std::string found = Descendant(kid, comm);
    if (!found.empty()) return found;
  }
  return "";
}

}  // namespace

std::string ForAnyUser(const std::string& program) {
  namespace fs = std::filesystem;
  static std::mutex lock;
  static std::map<std::string, std::string> copies;
  static ScratchDirectory reachable;  // under the temporary directory, as every run's board
  const std::lock_guard<std::mutex> hold(lock);
  // Inserts an empty entry at once, so size() is 1 for the first program. Numbered directories
  // keep programs with equal file names apart.
  std::string& copy = copies[program];
  if (copy.empty()) {
    fs::permissions(reachable.Path(), static_cast<fs::perms>(0755));
    const fs::path own = reachable.Path() / std::to_string(copies.size());
    fs::create_directory(own);
    fs::permissions(own, static_cast<fs::perms>(0755));
    fs::copy_file(program, own / fs::path(program).filename());
    fs::permissions(own / fs::path(program).filename(), static_cast<fs::perms>(0755));
    copy = (own / fs::path(program).filename()).string();
  }
  return copy;
}

std::string WaitForDescendant(pid_t pid, const std::string& comm) {
  // Up to half a minute, as for the first console write: the wrapper (a shell, strace) may
  // take seconds to start the program on a loaded machine.
  std::string found;
  for (int i = 0; i < 3000 && found.empty(); ++i) {
    found = Descendant(std::to_string(pid), comm);
    if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return found;
}

std::string WhyNoNamespaceWithoutProc() {
  // Root needs no user namespace; others get one with -r. 2>&1 brings unshare's complaint into the
  // output.
  const CommandResult probe =
      RunCommand(std::string(geteuid() == 0 ? "unshare -m" : "unshare -rm") + " true 2>&1");
  if (probe.status == 0) return "";
  std::string said = probe.output;
  while (!said.empty() && said.back() == '\n') said.pop_back();
  return "cannot make a mount namespace: " +
         (said.empty() ? std::string("(unshare said nothing)") : said);
}

std::vector<std::string> WithoutProc(const std::string& before, const std::string& underWrapper) {
  // sh takes the first word after its script as $0, so the program RunZorbelin appends is "$0" and
  // its arguments "$@". The test confirms that the mount hides /proc; exec lets the program
  // replace the shell, keeping its pid.
  return {"unshare", geteuid() == 0 ? "-m" : "-rm", "sh", "-c",
          "mount -t tmpfs tmpfs /proc && test ! -e /proc/self && " +
              (before.empty() ? std::string() : before + " && ") + "exec " +
              (underWrapper.empty() ? std::string() : underWrapper + " ") + "\"$0\" \"$@\""};
}

}  // namespace zorbelin::testing

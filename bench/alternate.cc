// Times whole commands side by side: every command is started the same way (forked, in a
// session of its own so that none finds a terminal, in the same directory, with standard
// input, output and error on /dev/null), the commands take turns round after round, the
// first one of a round moving on each time, and each one's wall time (from before the fork to
// after its exit is reaped) and peak resident memory (the kernel's count for the finished
// child) are kept. Prints one line per command: its label, the median, smallest and largest
// wall time in microseconds, the median and largest peak resident memory in KiB, and the
// median of its per-round ratios to the base command's time in the same round (the first
// command, or the one -b names).
//   alternate [-n RUNS] [-w WARMUP] [-C DIR] [-e FILE] [-b LABEL] [-R SEED]
//             -- LABEL PROGRAM ARG... [:: LABEL ...]
// With -R the commands of each round run in an order drawn from SEED, instead of taking turns
// at going first.
// With -e, FILE is dropped from the page cache (posix_fadvise DONTNEED) before every run;
// `alternate -e FILE` with no command only drops it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

struct Command {
  std::string label;
  std::vector<std::string> argv;
  std::vector<long> micros;
  std::vector<long> kib;
};

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

void Evict(const std::string& file) {
  const int fd = open(file.c_str(), O_RDONLY);
  if (fd < 0) Fail(file);
  if (fdatasync(fd) != 0) Fail("fdatasync " + file);
  if (posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) Fail("posix_fadvise " + file);
  close(fd);
}

long NowMicros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000L + t.tv_nsec / 1000;
}

// One run; false when the command did not exit with status 0.
bool Run(Command& c, const std::string& dir, bool keep) {
  std::vector<char*> argv;
  for (std::string& a : c.argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  const long start = NowMicros();
  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    setsid();
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0) _exit(126);
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
    if (null > 2) close(null);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) Fail("wait4");
  const long end = NowMicros();
  if (keep) {
    c.micros.push_back(end - start);
    c.kib.push_back(usage.ru_maxrss);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 11, warmup = 1;
  std::string dir, evict, base;
  bool shuffle = false;
  unsigned seed = 0;
  int i = 1;
  for (; i < argc && std::string(argv[i]) != "--"; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) break;
    if (a == "-n") {
      runs = std::atoi(argv[++i]);
    } else if (a == "-w") {
      warmup = std::atoi(argv[++i]);
    } else if (a == "-C") {
      dir = argv[++i];
    } else if (a == "-e") {
      evict = argv[++i];
    } else if (a == "-b") {
      base = argv[++i];
    } else if (a == "-R") {
      shuffle = true;
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      std::fprintf(stderr, "alternate: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  std::vector<Command> commands;
  for (++i; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "::" || commands.empty()) {
      commands.push_back({});
      if (a == "::") continue;
    }
    if (commands.back().label.empty()) {
      commands.back().label = a;
    } else {
      commands.back().argv.push_back(a);
    }
  }
  if (commands.empty()) {
    if (evict.empty()) return 2;
    Evict(evict);
    return 0;
  }
  if (runs < 1) return 2;
  for (const Command& c : commands)
    if (c.argv.empty()) return 2;

  const std::size_t n = commands.size();
  std::mt19937 draw(seed);
  std::vector<std::size_t> order(n);
  for (int round = 0; round < warmup + runs; ++round) {
    for (std::size_t k = 0; k < n; ++k) order[k] = (k + static_cast<std::size_t>(round)) % n;
    if (shuffle) std::shuffle(order.begin(), order.end(), draw);
    for (std::size_t k = 0; k < n; ++k) {
      Command& c = commands[order[k]];
      if (!evict.empty()) Evict(evict);
      if (!Run(c, dir, round >= warmup)) {
        std::fprintf(stderr, "alternate: %s failed\n", c.label.c_str());
        return 1;
      }
    }
  }
  const Command* b = &commands.front();
  for (const Command& c : commands)
    if (c.label == base) b = &c;
  for (const Command& c : commands) {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < c.micros.size(); ++r)
      ratios.push_back(static_cast<double>(c.micros[r]) / static_cast<double>(b->micros[r]));
    std::printf("%s %ld %ld %ld %ld %ld %.3f\n", c.label.c_str(), Median(c.micros),
                *std::min_element(c.micros.begin(), c.micros.end()),
                *std::max_element(c.micros.begin(), c.micros.end()), Median(c.kib),
                *std::max_element(c.kib.begin(), c.kib.end()), Median(ratios));
  }
  return 0;
}

// zorbelin-users' streams onto the host's output role: what reaches standard output and
// standard error, in which pieces, and what a failing standard output leaves the stream with.
// The host here stands in for the output role alone.
#include "tools/host_streams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "dosutil/output_role.h"

namespace zorbelin::testing {
namespace {

// Each write as the host got it; standard output fails with ENOSPC once it holds failAfter
// bytes (0: never).
class RecordingOutput final : public OutputRole {
 public:
  std::vector<std::string> output, error;
  bool terminal = false;
  std::size_t failAfter = 0;

  void StandardOutputWrite(const char* bytes, std::size_t count) override {
    output.emplace_back(bytes, count);
  }
  bool StandardOutputWriteBytes(const char* bytes, std::size_t count) override {
    if (failAfter != 0 && Held() + count > failAfter) {
      errno = ENOSPC;
      return false;
    }
    output.emplace_back(bytes, count);
    return true;
  }
  bool StandardErrorWriteBytes(const char* bytes, std::size_t count) override {
    error.emplace_back(bytes, count);
    return true;
  }
  bool StandardOutputIsTerminal() override { return terminal; }
  Terminal StandardOutputTerminal() override {
    return terminal ? Terminal::kUtf8 : Terminal::kNone;
  }
  bool StandardOutputWriteText(const unsigned char*, std::size_t) override { return false; }

  [[nodiscard]] std::size_t Held() const {
    std::size_t n = 0;
    for (const std::string& s : output) n += s.size();
    return n;
  }
};

std::string Joined(const std::vector<std::string>& pieces) {
  std::string all;
  for (const std::string& s : pieces) all += s;
  return all;
}

TEST(HostStreams, StandardOutputIsHeldUntilFlushedOrFullExceptLineByLineOnATerminal) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "file or pipe");
    RecordingOutput host;
    host.terminal = terminal;
    {
      HostStreamBuffer buffer(host, HostStreamBuffer::Stream::kOutput);
      std::ostream out(&buffer);
      out << "one\ntwo" << '\n' << "thr";
      if (terminal)
        EXPECT_EQ(host.output, (std::vector<std::string>{"one\n", "two\n"}));
      else
        EXPECT_TRUE(host.output.empty());
      out.flush();
      EXPECT_EQ(Joined(host.output), "one\ntwo\nthr");
      out << "ee";
    }
    // What is still held goes out when the stream ends.
    EXPECT_EQ(Joined(host.output), "one\ntwo\nthree");
  }
  // More than the buffer holds goes out in pieces of the buffer's size, byte for byte.
  RecordingOutput host;
  HostStreamBuffer buffer(host, HostStreamBuffer::Stream::kOutput);
  std::ostream out(&buffer);
  const std::string big(10000, 'x');
  out << big;
  out.flush();
  EXPECT_EQ(host.output.size(), 3u);
  EXPECT_EQ(host.output[0].size(), 4096u);
  EXPECT_EQ(Joined(host.output), big);
}

TEST(HostStreams, StandardErrorGoesOutAsItIsWritten) {
  RecordingOutput host;
  HostStreamBuffer buffer(host, HostStreamBuffer::Stream::kError);
  std::ostream err(&buffer);
  err << "zorbelin-users: "
      << "no command given" << '\n';
  EXPECT_EQ(Joined(host.error), "zorbelin-users: no command given\n");
  EXPECT_TRUE(host.output.empty());
}

TEST(HostStreams, AFailedWriteFailsTheStreamWithTheHostsErrno) {
  RecordingOutput host;
  host.failAfter = 5000;
  HostStreamBuffer buffer(host, HostStreamBuffer::Stream::kOutput);
  std::ostream out(&buffer);
  out << std::string(4096, 'a');
  EXPECT_TRUE(out);  // held, not yet sent
  errno = 0;
  out << std::string(4096, 'b');
  out.flush();
  EXPECT_FALSE(out);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(Joined(host.output), std::string(4096, 'a'));
}

}  // namespace
}  // namespace zorbelin::testing

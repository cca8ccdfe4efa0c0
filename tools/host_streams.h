// zorbelin-users' standard output and standard error as C++ streams that write through the
// host's output role, so that every byte the tool writes goes out by the host's door. Standard
// output is kept in a buffer, sent as a line ends where it is a terminal and when the buffer
// fills or the stream is flushed otherwise, as the C library's standard output is; standard
// error goes out as it is written. A write that fails sets the stream's badbit, with errno as
// the host left it.
#pragma once

#include <cstddef>
#include <streambuf>
#include <vector>

namespace zorbelin {

class OutputRole;

class HostStreamBuffer final : public std::streambuf {
 public:
  enum class Stream { kOutput, kError };
  HostStreamBuffer(OutputRole& host, Stream stream);
  // Sends what is still held (a failure there is lost; flush first to see it).
  ~HostStreamBuffer() override;
  HostStreamBuffer(const HostStreamBuffer&) = delete;
  HostStreamBuffer& operator=(const HostStreamBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  // Sends bytes to the stream: false when they cannot all be written.
  bool Send(const char* bytes, std::size_t count);
  // Sends what the buffer holds.
  bool Drain();

  OutputRole& host;
  Stream stream;
  bool byLine = false;
  std::vector<char> buffer;  // standard output's; empty for standard error
  std::size_t held = 0;
};

}  // namespace zorbelin

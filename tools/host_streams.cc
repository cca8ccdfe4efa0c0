/*
 * Puts a std::streambuf over the host's two output calls. Standard output collects in buffer and
 * goes out through Drain; standard error keeps its buffer empty, which is how xsputn knows to send
 * at once. Single bytes from overflow take the same path through xsputn.
 */
#include "tools/host_streams.h"

#include "dosutil/output_role.h"

namespace zorbelin {

namespace {

// As the C library's buffer for a file or a pipe.
constexpr std::size_t kBufferBytes = 4096;

}  // namespace

HostStreamBuffer::HostStreamBuffer(OutputRole& output, Stream which) : host(output), stream(which) {
  // No put area: every byte comes through xsputn, which sees each line end.
  if (stream != Stream::kOutput) return;
  byLine = host.StandardOutputIsTerminal();
  buffer.resize(kBufferBytes);
}

// The host is held by reference and must outlive this object, since bytes may still be sent here.
HostStreamBuffer::~HostStreamBuffer() { (void)Drain(); }

bool HostStreamBuffer::Send(const char* bytes, std::size_t count) {
  if (count == 0) return true;
  return stream == Stream::kOutput ? host.StandardOutputWriteBytes(bytes, count)
                                   : host.StandardErrorWriteBytes(bytes, count);
}

bool HostStreamBuffer::Drain() {
  const std::size_t count = held;
  // Cleared before sending, so the bytes of a failed send are dropped, not sent again by the next
  // flush.
  held = 0;
  return Send(buffer.data(), count);
}

HostStreamBuffer::int_type HostStreamBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return Drain() ? traits_type::not_eof(c) : traits_type::eof();
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize HostStreamBuffer::xsputn(const char* bytes, std::streamsize count) {
  const auto n = static_cast<std::size_t>(count);
  if (buffer.empty()) return Send(bytes, n) ? count : 0;
  for (std::size_t i = 0; i < n;) {
    // A full buffer is sent only when more bytes come: 5000 bytes to a pipe, from an empty buffer,
    // send 4096 and leave 904 held.
    if (held == buffer.size() && !Drain()) return static_cast<std::streamsize>(i);
    const std::size_t room = buffer.size() - held;
    std::size_t take = n - i < room ? n - i : room;
    // A terminal gets each line as it ends.
    bool lineEnds = false;
    for (std::size_t k = 0; byLine && k < take; ++k) {
      if (bytes[i + k] == '\n') {
        // Shortening take also ends the loop: of "ab\ncd" the first pass takes three bytes, and cd
        // then waits in the buffer.
        take = k + 1;
        lineEnds = true;
      }
    }
    traits_type::copy(buffer.data() + held, bytes + i, take);
    held += take;
    i += take;
    if (lineEnds && !Drain()) return static_cast<std::streamsize>(i);
  }
  return count;
}

int HostStreamBuffer::sync() { return Drain() ? 0 : -1; }

}  // namespace zorbelin

/* The floor of the whole run: the least any program can do for the job. It read()s the file
 * in blocks of whole 258-byte records (508 of them, 131,064 bytes, just under 128 KiB) and adds
 * up the 32-bit number at byte 224 of every record, so that each record is looked at once.
 *   c_reader FILE      prints the sum; exit status 1 when the file cannot be read */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kRecord = 258, kField = 224, kBlockRecords = 508 };

static unsigned char block[kRecord * kBlockRecords];

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  uint32_t sum = 0;
  size_t have = 0;
  for (;;) {
    const ssize_t got = read(fd, block + have, sizeof block - have);
    if (got < 0) return 1;
    if (got == 0) break;
    have += (size_t)got;
    size_t at = 0;
    for (; at + kRecord <= have; at += kRecord) {
      int32_t field;
      memcpy(&field, block + at + kField, sizeof field);
      sum += (uint32_t)field;
    }
    memmove(block, block + at, have - at);
    have -= at;
  }
  close(fd);
  printf("%u\n", (unsigned)sum);
  return 0;
}

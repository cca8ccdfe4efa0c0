/* The floor of the whole run: the least any program can do for the job. It read()s the file
 * in blocks of whole 258-byte records (508 of them, 131,064 bytes, just under 128 KiB) and adds
 * up the 32-bit number at byte 224 of every record, so that each record is looked at once.
 * Given the names of the two bulletins as well, it also does the least a run must do to make
 * two files durable: for each, as many bytes as the bulletin now holds (4 KiB where there is
 * none) written to a new file, fsynced, renamed to the bulletin's name with ".floor" after it,
 * and the directory fsynced; the bulletins themselves are left alone.
 *   c_reader FILE [MONTH WEEK]   prints the sum; exit status 1 when a file cannot be read or
 *                                written */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kRecord = 258, kField = 224, kBlockRecords = 508 };

static unsigned char block[kRecord * kBlockRecords];

/* One bulletin's worth of bytes made durable under NAME.floor. */
static int Durable(const char* bulletin) {
  char fresh[4096], final[4096];
  struct stat st;
  size_t size = stat(bulletin, &st) == 0 ? (size_t)st.st_size : 4096;
  if (snprintf(fresh, sizeof fresh, "%s.floor~", bulletin) >= (int)sizeof fresh ||
      snprintf(final, sizeof final, "%s.floor", bulletin) >= (int)sizeof final)
    return 1;
  const int fd = open(fresh, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  memset(block, ' ', sizeof block);
  while (size > 0) {
    const size_t n = size < sizeof block ? size : sizeof block;
    if (write(fd, block, n) != (ssize_t)n) return 1;
    size -= n;
  }
  if (fsync(fd) != 0 || close(fd) != 0 || rename(fresh, final) != 0) return 1;
  const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) return 1;
  return close(dir);
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return 2;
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
  if (argc == 4 && (Durable(argv[2]) != 0 || Durable(argv[3]) != 0)) return 1;
  printf("%u\n", (unsigned)sum);
  return 0;
}

/* The floor for the viewer's run: the same frames, written at the same steps. Replays a file
 * of steps ("W length\n" then that many bytes, "P ms\n" a pause to an absolute deadline,
 * "K\n" one key read from the terminal in raw mode) and ends. With --whole it also does the
 * least of the viewer's other work, as plain C with libc and libtinfo linked dynamically:
 * terminfo's setupterm, the settings file read, one record read a page (open, fstat, pread,
 * close) and the settings saved (a new file written, flushed and renamed over the old). */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <sys/stat.h>
#include <term.h>
#include <unistd.h>

static int ReadSettings(char* bytes, size_t size) {
  const int fd = open("tipparam", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t got = read(fd, bytes, size);
  close(fd);
  return got < 0 ? -1 : 0;
}

static int ReadRecord(long index) {
  static unsigned char record[648];
  const int fd = open("tips.ran", O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  const int ok = fstat(fd, &info) == 0 && pread(fd, record, sizeof record, index * 648) == 648;
  close(fd);
  return ok ? 0 : -1;
}

static int SaveSettings(void) {
  static const char text[] = "2\r\n15\r\n14\r\n1\r\n";
  const int fd = open("tipparam.new", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  const int ok = write(fd, text, sizeof text - 1) == (ssize_t)(sizeof text - 1) && fsync(fd) == 0;
  close(fd);
  return ok && rename("tipparam.new", "tipparam") == 0 ? 0 : -1;
}

int main(int argc, char** argv) {
  const int whole = argc == 3 && argv[1][0] == '-';
  if (argc != 2 && !whole) return 2;
  FILE* steps = fopen(argv[argc - 1], "rb");
  if (steps == NULL) return 2;
  long page = 0;
  if (whole) {
    int status = 0;
    char settings[256];
    if (setupterm(NULL, STDOUT_FILENO, &status) != 0 || tigetstr("cup") == NULL) return 2;
    if (ReadSettings(settings, sizeof settings) != 0 || ReadRecord(page++) != 0) return 2;
  }
  struct termios user, raw;
  tcgetattr(STDIN_FILENO, &user);
  raw = user;
  raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  struct timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  static char bytes[1 << 16];
  char kind;
  while (fscanf(steps, " %c", &kind) == 1) {
    if (kind == 'W') {
      size_t length = 0;
      if (fscanf(steps, "%zu", &length) != 1 || length > sizeof bytes) return 2;
      fgetc(steps);
      if (fread(bytes, 1, length, steps) != length) return 2;
      if (write(STDOUT_FILENO, bytes, length) != (ssize_t)length) return 1;
    } else if (kind == 'P') {
      long ms = 0;
      if (fscanf(steps, "%ld", &ms) != 1) return 2;
      deadline.tv_nsec += ms * 1000000L;
      while (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
      }
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, NULL);
    } else if (kind == 'K') {
      char key;
      if (read(STDIN_FILENO, &key, 1) != 1) break;
      if (whole && key != 27 && ReadRecord(page++) != 0) return 2;
      clock_gettime(CLOCK_MONOTONIC, &deadline);
    }
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &user);
  if (whole && SaveSettings() != 0) return 1;
  return 0;
}

/* The floor for the viewer's run: the same frames, written at the same steps, with nothing
 * else done. Replays a file of steps ("W length\n" then that many bytes, "P ms\n" a pause to
 * an absolute deadline, "K\n" one key read from the terminal in raw mode) and ends. */
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* steps = fopen(argv[1], "rb");
  if (steps == NULL) return 2;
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
      clock_gettime(CLOCK_MONOTONIC, &deadline);
    }
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &user);
  return 0;
}

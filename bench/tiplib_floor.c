/* The floor for tiplib's commands: the least work each must do, with nothing else, so that
 * tiplib's time can be read against it.
 *
 *   tiplib_floor build SOURCE OUT   decodes UTF-8 to code page 437 (ASCII and the typographic
 *                                   forms cookie files are full of), re-flows each paragraph
 *                                   to lines of 80, writes the 648-byte records to a scratch
 *                                   file beside OUT, flushes it to the disk and renames it
 *   tiplib_floor list LIB           record number and first line, as UTF-8
 *   tiplib_floor extract LIB        every tip, as UTF-8, between % lines
 *   tiplib_floor check LIB          every length byte and every byte below the space looked
 *                                   at, and the count printed
 *
 * Files are read and written in pieces of 64 KiB, as tiplib does. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kPiece = 101 * 648, kRecord = 648, kLines = 8, kWidth = 80 };

static char output[1 << 16];
static size_t output_used;

static void Flush(int fd) {
  size_t done = 0;
  while (done < output_used) {
    const ssize_t n = write(fd, output + done, output_used - done);
    if (n <= 0) exit(1);
    done += (size_t)n;
  }
  output_used = 0;
}

static void Put(int fd, const char* bytes, size_t size) {
  if (output_used + size > sizeof output) Flush(fd);
  memcpy(output + output_used, bytes, size);
  output_used += size;
}

/* The UTF-8 of each code page 437 byte above 127 (and the PC's glyphs below 32), made once. */
static const unsigned short kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
static char utf8[256][4];
static unsigned char utf8_length[256];

static void MakeUtf8Table(void) {
  for (int byte = 0; byte < 256; ++byte) {
    const unsigned code = byte < 128 ? (unsigned)byte : kHigh[byte - 128];
    char* out = utf8[byte];
    if (code < 0x80) {
      out[0] = (char)code;
      utf8_length[byte] = 1;
    } else if (code < 0x800) {
      out[0] = (char)(0xC0 | (code >> 6));
      out[1] = (char)(0x80 | (code & 0x3F));
      utf8_length[byte] = 2;
    } else {
      out[0] = (char)(0xE0 | (code >> 12));
      out[1] = (char)(0x80 | ((code >> 6) & 0x3F));
      out[2] = (char)(0x80 | (code & 0x3F));
      utf8_length[byte] = 3;
    }
  }
}

static void PutLineAsUtf8(const unsigned char* line, size_t length) {
  size_t run = 0; /* printable ASCII, copied whole */
  for (size_t i = 0; i < length; ++i) {
    if (line[i] >= ' ' && line[i] < 0x7F) continue;
    Put(1, (const char*)line + run, i - run);
    Put(1, utf8[line[i]], utf8_length[line[i]]);
    run = i + 1;
  }
  Put(1, (const char*)line + run, length - run);
}

static int OpenOrDie(const char* path) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) exit(1);
  return fd;
}

/* Calls `each` with every whole record of the library, read a piece at a time. */
static void ForEachRecord(const char* path, void (*each)(const unsigned char*, size_t)) {
  const int fd = OpenOrDie(path);
  static unsigned char piece[kPiece];
  size_t index = 0, held = 0;
  for (;;) {
    const ssize_t n = read(fd, piece + held, sizeof piece - held);
    if (n < 0) exit(1);
    held += (size_t)n;
    size_t at = 0;
    for (; held - at >= kRecord; at += kRecord) each(piece + at, ++index);
    memmove(piece, piece + at, held - at);
    held -= at;
    if (n == 0) break;
  }
  close(fd);
}

static void ListRecord(const unsigned char* record, size_t number) {
  char text[24];
  Put(1, text, (size_t)snprintf(text, sizeof text, "%zu\t", number));
  PutLineAsUtf8(record + 1, record[0] > kWidth ? kWidth : record[0]);
  Put(1, "\n", 1);
}

static void ExtractRecord(const unsigned char* record, size_t number) {
  if (number > 1) Put(1, "%\n", 2);
  int used = kLines;
  while (used > 0 && record[(used - 1) * 81] == 0) --used;
  for (int line = 0; line < used; ++line) {
    const unsigned char* stored = record + line * 81;
    PutLineAsUtf8(stored + 1, stored[0] > kWidth ? kWidth : stored[0]);
    Put(1, "\n", 1);
  }
}

static size_t records_checked, findings;

static void CheckRecord(const unsigned char* record, size_t number) {
  (void)number;
  ++records_checked;
  for (int line = 0; line < kLines; ++line) {
    const unsigned char* stored = record + line * 81;
    if (stored[0] > kWidth) ++findings;
    unsigned char least = 0xFF;
    for (int i = 1; i <= stored[0] && i <= kWidth; ++i)
      if (stored[i] < least) least = stored[i];
    if (least < ' ' || (stored[0] == 1 && stored[1] == '%')) ++findings;
  }
}

/* The code page 437 byte of a Unicode character: ASCII itself, the typographic quotes,
 * dashes and ellipsis by their plain forms, code page 437's own letters by a search of the
 * table; '?' for the rest. */
static int Cp437Byte(unsigned code, char* out) {
  if (code < 0x80) {
    out[0] = (char)code;
    return 1;
  }
  switch (code) {
    case 0x2018:
    case 0x2019:
      out[0] = '\'';
      return 1;
    case 0x201C:
    case 0x201D:
      out[0] = '"';
      return 1;
    case 0x2013:
    case 0x2014:
      out[0] = '-';
      return 1;
    case 0x2026:
      memcpy(out, "...", 3);
      return 3;
  }
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == code) {
      out[0] = (char)(128 + i);
      return 1;
    }
  out[0] = '?';
  return 1;
}

static char record[kRecord];
static int record_lines; /* lines of the record in hand */
static int line_length;  /* of the line being filled */
static size_t tips_written;

static void EndRecordLine(void) {
  if (line_length == 0) return;
  if (record_lines < kLines) record[record_lines * 81] = (char)line_length;
  ++record_lines;
  line_length = 0;
}

static void AddWord(const char* word, int length) {
  if (line_length > 0 && line_length + 1 + length > kWidth) EndRecordLine();
  if (record_lines >= kLines || length > kWidth) return;
  char* line = record + record_lines * 81 + 1;
  if (line_length > 0) line[line_length++] = ' ';
  memcpy(line + line_length, word, (size_t)length);
  line_length += length;
}

static void EndTip(int out) {
  EndRecordLine();
  if (record_lines > 0 && record_lines <= kLines) {
    Put(out, record, kRecord);
    ++tips_written;
  }
  memset(record, 0, sizeof record);
  record_lines = 0;
}

/* One source line, decoded and its words re-flowed into the record. */
static void SourceLine(const unsigned char* text, size_t length, int out) {
  if (length > 0 && text[length - 1] == '\r') --length;
  if (length == 1 && text[0] == '%') {
    EndTip(out);
    return;
  }
  char word[4 * kWidth];
  int word_length = 0;
  int blank = 1;
  for (size_t i = 0; i <= length; ++i) {
    if (i == length || text[i] == ' ' || text[i] == '\t') {
      if (word_length > 0) AddWord(word, word_length);
      word_length = 0;
      continue;
    }
    blank = 0;
    unsigned code = text[i];
    if (code >= 0xC0 && i + 1 < length) {
      const int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : 1;
      code &= 0x3F >> extra;
      for (int k = 0; k < extra && i + 1 < length; ++k) code = (code << 6) | (text[++i] & 0x3F);
    }
    if (word_length < (int)sizeof word - 3) word_length += Cp437Byte(code, word + word_length);
  }
  if (blank) EndRecordLine();
}

static int Build(const char* source, const char* target) {
  const int in = OpenOrDie(source);
  char scratch[4096];
  snprintf(scratch, sizeof scratch, "%s.floor-scratch", target);
  const int out = open(scratch, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return 1;
  static unsigned char piece[1 << 16];
  static unsigned char line[1 << 16];
  size_t line_used = 0;
  for (;;) {
    const ssize_t n = read(in, piece, sizeof piece);
    if (n < 0) return 1;
    if (n == 0) break;
    const unsigned char* at = piece;
    const unsigned char* end = piece + n;
    while (at < end) {
      const unsigned char* newline = memchr(at, '\n', (size_t)(end - at));
      const size_t part = (size_t)((newline ? newline : end) - at);
      if (line_used + part <= sizeof line) memcpy(line + line_used, at, part);
      line_used += part;
      if (!newline) break;
      SourceLine(line, line_used < sizeof line ? line_used : sizeof line, out);
      line_used = 0;
      at = newline + 1;
    }
  }
  if (line_used > 0) SourceLine(line, line_used, out);
  EndTip(out);
  Flush(out);
  if (fsync(out) != 0 || close(out) != 0 || rename(scratch, target) != 0) return 1;
  fprintf(stderr, "wrote %zu tips\n", tips_written);
  return 0;
}

int main(int argc, char** argv) {
  MakeUtf8Table();
  if (argc == 4 && strcmp(argv[1], "build") == 0) return Build(argv[2], argv[3]);
  if (argc != 3) return 2;
  if (strcmp(argv[1], "list") == 0) {
    ForEachRecord(argv[2], ListRecord);
  } else if (strcmp(argv[1], "extract") == 0) {
    ForEachRecord(argv[2], ExtractRecord);
  } else if (strcmp(argv[1], "check") == 0) {
    ForEachRecord(argv[2], CheckRecord);
    char text[64];
    Put(1, text, (size_t)snprintf(text, sizeof text, "%zu records\n", records_checked));
  } else {
    return 2;
  }
  Flush(1);
  return findings > 0;
}

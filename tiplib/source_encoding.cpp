/*
 * Tells UTF-16 and UTF-32 text by its first bytes, and turns text in a named encoding into UTF-8.
 * Detection leaves the file position alone, so a conversion that follows still hands the mark to
 * iconv. Conversion loops over one input buffer: read behind the leftover bytes, convert, write to
 * the scratch file, move what iconv left to the front.
 */
#include "source_encoding.h"

#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "interruption.h"
#include "safe_text.h"
#include "scratch_file.h"
#include "write_all.h"

namespace tipview {

namespace {

constexpr std::size_t kPiece = std::size_t{64} * 1024;

// iconv's converter, closed with its owner.
class Converter {
 public:
  explicit Converter(const std::string& from) : handle_(iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(handle_);
  }
  // A copy would close the same handle twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }  // NOLINT
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

std::string EncodingOfByteOrderMark(int fd) {
  unsigned char mark[4] = {};
  const ssize_t got = pread(fd, mark, sizeof mark, 0);
  if (got < 2) return {};
  // Unread bytes of `mark` stay zero, so a file of just FF FE would pass for UTF-32 without this
  // count.
  const bool four = got == 4;
  // Tested before UTF-16, whose mark FF FE also begins this one.
  if (four && mark[0] == 0xFF && mark[1] == 0xFE && mark[2] == 0 && mark[3] == 0) return "UTF-32";
  if (four && mark[0] == 0 && mark[1] == 0 && mark[2] == 0xFE && mark[3] == 0xFF) return "UTF-32";
  if ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF)) return "UTF-16";
  return {};
}

int DecodedCopy(int fd, const std::string& encoding, std::string& failure) {
  const Converter converter(encoding);
  if (!converter.ok()) {
    failure = "--from " + SafeText(encoding) +
              ": an encoding iconv does not know (iconv -l lists those it does)";
    return -1;
  }
  const int copy = OpenScratchFile();
  if (copy < 0) {
    failure = ScratchFailure(errno);
    return -1;
  }
  // Closes only the scratch file; `fd` stays open for the caller.
  auto fail = [&](std::string words) {
    failure = std::move(words);
    close(copy);
    return -1;
  };
  std::string in(kPiece, '\0'), out(kPiece * 4, '\0');
  std::size_t held = 0;      // bytes of a character cut by the end of the last piece
  std::uint64_t offset = 0;  // of the first byte in `in`, in the source
  bool ended = false;
  while (!ended || held > 0) {
    if (Interruption::Pending() != 0) return fail("stopped");
    ssize_t got = 0;
    if (!ended) {
      got = read(fd, in.data() + held, in.size() - held);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return fail(std::strerror(errno));
      if (got == 0) ended = true;
    }
    char* from = in.data();
    std::size_t from_left = held + static_cast<std::size_t>(got);
    if (ended && from_left == 0) break;
    char* to = out.data();
    std::size_t to_left = out.size();
    const std::size_t result = iconv(converter.get(), &from, &from_left, &to, &to_left);
    // Saved now, since the writes below may change errno.
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    const std::size_t made = out.size() - to_left;
    if (const int write_error = WriteAll(std::string_view(out.data(), made),
                                         [copy](const char* data, std::size_t size, std::size_t) {
                                           return write(copy, data, size);
                                         }))
      return fail(ScratchFailure(write_error));
    const std::size_t used = static_cast<std::size_t>(from - in.data());
    // EINVAL is a character cut short, an error only once no more bytes can come. Bytes count from
    // 1: offset 65536 with 10 used names byte 65547.
    if (error == EILSEQ || (error == EINVAL && ended))
      return fail("not " + SafeText(encoding) + " text at byte " +
                  std::to_string(offset + used + 1) +
                  " (--from names the encoding the file is in)");
    offset += used;
    held = from_left;
    // A UTF-16 surrogate pair split at the buffer's end leaves held = 2, and the next read fills
    // from in[2].
    std::memmove(in.data(), from, held);
    if (ended && error == 0) held = 0;
  }
  if (lseek(copy, 0, SEEK_SET) != 0) return fail(std::strerror(errno));
  return copy;
}

}  // namespace tipview

#include "key_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "error_words.h"
#include "links.h"
#include "safe_text.h"
#include "write_all.h"

namespace tipview {

namespace {

// 1st, 2nd, 3rd, 4th, ... 11th, 12th, 13th, 21st.
std::string Ordinal(long n) {
  const long tens = n % 100;
  const long units = n % 10;
  const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                       : units == 1               ? "st"
                       : units == 2               ? "nd"
                       : units == 3               ? "rd"
                                                  : "th";
  return std::to_string(n) + suffix;
}

}  // namespace

std::string KeyTraceLine(std::string_view bytes, const PcKey& key) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string line;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Every byte stays visible and unambiguous: a space or a backslash is escaped too.
    if (byte > ' ' && byte < 0x7F && byte != '\\') {
      line += c;
    } else {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0xF];
    }
  }
  line += " -> ";
  line += key.character != 0 ? std::to_string(key.character) : "0 " + std::to_string(key.scan_code);
  line += '\n';
  return line;
}

KeyTrace::KeyTrace(const char* path) : path_(path) {
  // A link on the way is followed only where it is the user's or root's, as for the data
  // files: nobody can make the keys go into a file of their choosing.
  std::string resolved;
  bool foreign = false;
  if (const int error = ResolveLinks(path, resolved, &foreign)) {
    warning_ = "tipview: the key trace " + SafeText(path_) +
               (foreign ? std::string(" is reached through another user's symbolic link, which "
                                      "is never followed")
                        : ": the links that lead to it: " + SystemErrorInWords(error)) +
               "; no keys were traced";
    return;
  }
  // Never a wait: a FIFO with no reader is a file that cannot be opened. The last part is
  // not followed either, should a link appear there meanwhile.
  fd_ = open(resolved.c_str(),
             O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0)
    warning_ = "tipview: cannot open the key trace " + SafeText(path_) + ": " +
               SystemErrorInWords(errno) + "; no keys were traced";
}

KeyTrace::~KeyTrace() {
  if (fd_ >= 0) close(fd_);
}

void KeyTrace::Record(std::string_view bytes, const PcKey& key) {
  if (fd_ < 0) return;
  ++keys_;
  const std::string line = KeyTraceLine(bytes, key);
  // A trace that cannot be written is no reason to stop the run: it is said after.
  const int error = WriteAll(line, [this](const char* data, std::size_t size, std::size_t) {
    return write(fd_, data, size);
  });
  if (error == 0) return;
  warning_ = "tipview: cannot write the key trace " + SafeText(path_) + ": " +
             SystemErrorInWords(error) + "; keys from the " + Ordinal(keys_) +
             " on were not traced";
  close(fd_);
  fd_ = -1;
}

}  // namespace tipview

#include "key_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "safe_text.h"
#include "write_all.h"

namespace tipview {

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

KeyTrace::KeyTrace(const char* path) {
  // Never a wait: a FIFO with no reader is a file that cannot be opened.
  fd_ = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd_ < 0)
    warning_ = "tipview: cannot open the key trace " + SafeText(path) + ": " +
               std::strerror(errno) + "; no keys were traced";
}

KeyTrace::~KeyTrace() {
  if (fd_ >= 0) close(fd_);
}

void KeyTrace::Record(std::string_view bytes, const PcKey& key) {
  if (fd_ < 0) return;
  const std::string line = KeyTraceLine(bytes, key);
  // A trace that cannot be written is no reason to stop the run.
  WriteAll(line, [this](const char* data, std::size_t size, std::size_t) {
    return write(fd_, data, size);
  });
}

}  // namespace tipview

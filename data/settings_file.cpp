#include "settings_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>

#include "file_layer.h"
#include "number_syntax.h"
#include "stop_with_error.h"

namespace tipview {

namespace {

// Location codes of the tests in loading (0x0022) and saving (0x0023).
constexpr std::uint32_t kAtOpen = 0x00220001;
constexpr std::uint32_t kAtIndexLine = 0x00220002;
constexpr std::uint32_t kAtTextColour = 0x00220003;
constexpr std::uint32_t kAtHighColour = 0x00220004;
constexpr std::uint32_t kAtBackColour = 0x00220005;
constexpr std::uint32_t kAtClose = 0x00220006;
constexpr std::uint32_t kAtCheck = 0x00230001;
constexpr std::uint32_t kAtCreate = 0x00230002;
constexpr std::uint32_t kAtWrite = 0x00230003;
constexpr std::uint32_t kAtFlush = 0x00230004;
constexpr std::uint32_t kAtSaveClose = 0x00230005;
constexpr std::uint32_t kAtReplace = 0x00230006;

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr std::size_t kNumberTextLimit = 32;  // bytes of a number's text that count

bool IsSeparator(int byte) {
  return byte >= 0 && byte <= 32;
}

// Consumes the rest of the line and its end (CR, or CR LF).
void SkipToNextLine(ByteReader& reader) {
  for (int byte = reader.Peek(); byte != ByteReader::kEnd; byte = reader.Peek()) {
    reader.Advance();
    if (byte == kCarriageReturn) {
      if (reader.Peek() == kLineFeed) reader.Advance();
      return;
    }
  }
}

void CheckRead(const ByteReader& reader, std::uint32_t location) {
  if (reader.Error()) StopWithError(reader.Error(), location);
}

std::int16_t ReadColour(ByteReader& reader, std::uint32_t location) {
  bool malformed = false;
  const std::int32_t value = ReadInteger(reader, malformed);
  SkipToNextLine(reader);
  CheckRead(reader, location);
  if (malformed) StopWithError(error_number::kBadNumber, location);
  return Low16Bits(value);
}

// Where the settings go: the file the name denotes, through a symbolic link if it is one.
struct SaveTarget {
  std::string path;
  std::optional<struct stat> existing;
};

SaveTarget FindSaveTarget() {
  SaveTarget target{"TipParam", std::nullopt};
  const std::optional<std::string> found = FindFileName("TipParam");
  if (!found) return target;
  target.path = *found;
  if (char* resolved = realpath(found->c_str(), nullptr)) {
    target.path = resolved;
    free(resolved);
  }
  struct stat info;
  if (stat(target.path.c_str(), &info) == 0) target.existing = info;
  return target;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A failed step of writing a file: its error number (0 for none) and where it failed.
struct Failure {
  int number = 0;
  std::uint32_t location = 0;
};

// Writes the whole text, flushes it to the disk and closes the file, which is closed on
// every path.
Failure WriteAndClose(int fd, std::string_view text, const FileCalls& calls) {
  Failure failure;
  std::size_t written = 0;
  while (written < text.size() && failure.number == 0) {
    const ssize_t n = calls.write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      failure = {ErrorNumberFor(errno), kAtWrite};
    else if (n == 0)
      failure = {error_number::kDiskFull, kAtWrite};
    else
      written += static_cast<std::size_t>(n);
  }
  if (failure.number == 0 && calls.fsync(fd) != 0) failure = {ErrorNumberFor(errno), kAtFlush};
  if (calls.close(fd) != 0 && failure.number == 0) failure = {ErrorNumberFor(errno), kAtSaveClose};
  return failure;
}

void RewriteInPlace(const std::string& path, std::string_view text, const FileCalls& calls) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) StopWithError(ErrorNumberFor(errno), kAtCreate);
  if (const Failure failure = WriteAndClose(fd, text, calls); failure.number != 0)
    StopWithError(failure.number, failure.location);
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::int32_t ReadInteger(ByteReader& reader, bool& malformed) {
  malformed = false;
  while (IsSeparator(reader.Peek())) reader.Advance();
  if (reader.Peek() == ByteReader::kEnd) return 0;
  std::string text;
  for (int byte = reader.Peek(); byte != ByteReader::kEnd && !IsSeparator(byte);
       byte = reader.Peek()) {
    if (text.size() < kNumberTextLimit) text += static_cast<char>(byte);
    reader.Advance();
  }
  const std::optional<std::int32_t> value = ParseNumber(text);
  if (!value) {
    malformed = true;
    return 0;
  }
  return *value;
}

std::int32_t TextToInteger(std::string_view IndexText) {
  while (!IndexText.empty() && IndexText.front() == ' ') IndexText.remove_prefix(1);
  return ParseNumber(IndexText).value_or(0);
}

Settings ReadSettings(ByteReader& reader) {
  ShortString<255> IndexText;
  for (int byte = reader.Peek(); byte != ByteReader::kEnd && byte != kCarriageReturn;
       byte = reader.Peek()) {
    if (IndexText.size() == IndexText.kCapacity) break;
    const char ch = static_cast<char>(byte);
    IndexText.Append(std::string_view(&ch, 1));
    reader.Advance();
  }
  SkipToNextLine(reader);
  CheckRead(reader, kAtIndexLine);
  Settings settings;
  settings.colours.TextColour = ReadColour(reader, kAtTextColour);
  settings.colours.HighColour = ReadColour(reader, kAtHighColour);
  settings.colours.BackColour = ReadColour(reader, kAtBackColour);
  settings.TipIndex = Low16Bits(TextToInteger(IndexText));
  return settings;
}

Settings LoadSettings() {
  DataFile file;
  if (const int error = DataFile::Open("tipparam", DataFile::Access::kRead, file))
    StopWithError(error, kAtOpen);
  ByteReader reader(file.fd());
  const Settings settings = ReadSettings(reader);
  if (const int error = file.Close()) StopWithError(error, kAtClose);
  return settings;
}

std::string SettingsText(const Settings& settings) {
  std::string text;
  for (const int value : {int{settings.TipIndex}, int{settings.colours.TextColour},
                          int{settings.colours.HighColour}, int{settings.colours.BackColour}}) {
    text += std::to_string(value);
    text += "\r\n";
  }
  return text;
}

void SaveSettings(const Settings& settings, const FileCalls& calls) {
  const SaveTarget target = FindSaveTarget();
  if (target.existing) {
    if (!S_ISREG(target.existing->st_mode) || (target.existing->st_mode & 0222) == 0)
      StopWithError(error_number::kAccessDenied, kAtCheck);
  }
  const std::string text = SettingsText(settings);
  std::string temporary = DirectoryOf(target.path) + "/.TipParam.XXXXXX";
  const int fd = calls.make_temporary(temporary.data());
  if (fd < 0) {
    // In a directory that takes no new file, the settings file itself is all there is to
    // write: rewrite it in place.
    if (target.existing && (errno == EACCES || errno == EPERM)) {
      RewriteInPlace(target.path, text, calls);
      return;
    }
    StopWithError(ErrorNumberFor(errno), kAtCreate);
  }
  // From here on a failure removes the temporary file; the old settings stay untouched.
  if (target.existing) {
    fchmod(fd, target.existing->st_mode & 07777);
    // Keep the owner when someone else's file is saved (root, say); harmless if refused.
    [[maybe_unused]] int kept = fchown(fd, target.existing->st_uid, target.existing->st_gid);
  } else {
    fchmod(fd, NewFileMode());
  }
  if (const Failure failure = WriteAndClose(fd, text, calls); failure.number != 0) {
    unlink(temporary.c_str());
    StopWithError(failure.number, failure.location);
  }
  if (calls.rename(temporary.c_str(), target.path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    StopWithError(ErrorNumberFor(error), kAtReplace);
  }
}

}  // namespace tipview

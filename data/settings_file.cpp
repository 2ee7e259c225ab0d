#include "settings_file.h"

#include <climits>
#include <optional>
#include <string_view>

#include "file_layer.h"
#include "number_syntax.h"
#include "safe_write.h"
#include "short_string.h"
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
constexpr std::uint32_t kAtOpenInPlace = 0x00230007;
constexpr std::uint32_t kAtCutToLength = 0x00230008;
constexpr std::uint32_t kAtLink = 0x00230009;

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr std::size_t kNumberTextLimit = 32;  // bytes of a number's text that count

// The name the settings are written under when no file was found.
constexpr const char* kSavedFileName = "TipParam";

// A settings file longer than this reads as if it ended here: no file of four numbers is
// longer, and an endless one must not hold up the start.
constexpr std::size_t kMostBytesRead = 64 * 1024;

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

// Reads one number, passing over blanks and control bytes across line ends. 0 at the end of
// the text; 0 and `malformed` set when the text there is not a number.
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

// Line 1's number: leading blanks passed over, anything else around the number makes it 0.
std::int32_t TextToInteger(std::string_view IndexText) {
  while (!IndexText.empty() && IndexText.front() == ' ') IndexText.remove_prefix(1);
  return ParseNumber(IndexText).value_or(0);
}

std::int16_t ReadColour(ByteReader& reader, std::uint32_t location) {
  bool malformed = false;
  const std::int32_t value = ReadInteger(reader, malformed);
  SkipToNextLine(reader);
  CheckRead(reader, location);
  if (malformed) StopWithError(error_number::kBadNumber, location);
  return Low16Bits(value);
}

// The location code of each step of a save.
std::uint32_t SaveLocation(WriteStep step) {
  switch (step) {
    case WriteStep::kCheck:
      return kAtCheck;
    case WriteStep::kLink:
      return kAtLink;
    case WriteStep::kCreate:
      return kAtCreate;
    case WriteStep::kOpenInPlace:
      return kAtOpenInPlace;
    case WriteStep::kWrite:
      return kAtWrite;
    case WriteStep::kCutToLength:
      return kAtCutToLength;
    case WriteStep::kFlush:
      return kAtFlush;
    case WriteStep::kClose:
      return kAtSaveClose;
    case WriteStep::kReplace:
      return kAtReplace;
  }
  return kAtCheck;
}

}  // namespace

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

Settings LoadSettings(const std::string& directory, std::string& found) {
  DataFile file;
  if (const int error =
          DataFile::Open(directory, kSettingsFileName, DataFile::Access::kRead, file, &found))
    StopWithError(error, kAtOpen);
  file.LockShared();
  ByteReader reader(file.fd(), kMostBytesRead);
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

void SaveSettings(const Settings& settings, const std::string& directory, const std::string& name,
                  const FileCalls& calls) {
  const std::string path = JoinPath(directory, name.empty() ? kSavedFileName : name);
  const WriteFailure failure =
      ReplaceFile(path, SettingsText(settings),
                  ReplaceOptions{.rewrite_in_place = true, .hold_signals = true}, calls);
  if (failure) StopWithError(failure.number, SaveLocation(failure.step));
}

}  // namespace tipview

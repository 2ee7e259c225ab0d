#include "settings_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>

#include "cp437.h"
#include "data_file.h"
#include "error_numbers.h"
#include "error_words.h"
#include "location_codes.h"
#include "locks.h"
#include "number_syntax.h"
#include "paths.h"
#include "safe_text.h"
#include "safe_write.h"
#include "short_string.h"

namespace tipview {

namespace {

// The location code a save of the settings stops with where `step` fails.
constexpr std::uint32_t SaveLocation(WriteStep step) {
  switch (step) {
    case WriteStep::kCheck:
      return location::kSaveCheck;
    case WriteStep::kLink:
      return location::kSaveLink;
    case WriteStep::kCreate:
      return location::kSaveCreate;
    case WriteStep::kOpenInPlace:
      return location::kSaveOpenInPlace;
    case WriteStep::kWrite:
      return location::kSaveWrite;
    case WriteStep::kCutToLength:
      return location::kSaveCutToLength;
    case WriteStep::kFlush:
      return location::kSaveFlush;
    case WriteStep::kClose:
      return location::kSaveClose;
    case WriteStep::kReplace:
      return location::kSaveReplace;
    case WriteStep::kLock:
      return location::kSaveLock;
  }
  return location::kSaveCheck;
}

constexpr std::size_t kNumberTextLimit = 32;  // bytes of a number's text that count

// The name the settings are written under when no file was found.
constexpr const char* kSavedFileName = "TipParam";

// A settings file longer than this reads as if it ended here: no file of four numbers is
// longer, and an endless one must not hold up the start.
constexpr std::size_t kMostBytesRead = std::size_t{64} * 1024;

bool IsSeparator(int byte) {
  return byte >= 0 && byte <= 32;
}

// The file's bytes as the reading takes them, with the kinds of line end among them and the
// first of them kept, for what a person reads there.
class WatchedReader {
 public:
  // No file of four numbers a person wrote is longer.
  static constexpr std::size_t kMostKept = 4096;

  explicit WatchedReader(ByteReader& reader) : reader_(reader) {}
  int Peek() { return reader_.Peek(); }
  void Advance() {
    const int byte = reader_.Peek();
    if (byte == kLineFeed) {
      (after_cr_ ? cr_lfs_ : lone_lfs_) += 1;
    } else if (after_cr_) {
      ++lone_crs_;
    }
    after_cr_ = byte == kCarriageReturn;
    if (kept_.size() < kMostKept) kept_ += static_cast<char>(byte);
    reader_.Advance();
  }
  int Error() const { return reader_.Error(); }
  bool Cut() const { return reader_.Cut(); }
  int ByteAfterLimit() const { return reader_.ByteAfterLimit(); }

  // Not CR LF throughout: an LF alone, or CR LF beside a CR alone.
  bool OddLineEnds() const {
    const std::size_t lone_crs = lone_crs_ + (after_cr_ ? 1 : 0);
    return lone_lfs_ > 0 || (cr_lfs_ > 0 && lone_crs > 0);
  }
  std::string_view Kept() const { return kept_; }

 private:
  ByteReader& reader_;
  bool after_cr_ = false;  // the byte taken last was a CR
  std::size_t cr_lfs_ = 0, lone_crs_ = 0, lone_lfs_ = 0;
  std::string kept_;
};

// Consumes the rest of the line and its end (CR, or CR LF).
void SkipToNextLine(WatchedReader& reader) {
  for (int byte = reader.Peek(); byte != ByteReader::kEnd; byte = reader.Peek()) {
    reader.Advance();
    if (byte == kCarriageReturn) {
      if (reader.Peek() == kLineFeed) reader.Advance();
      return;
    }
  }
}

// The settings file as a person finds it: "tipparam in /home/user".
std::string Where(const std::string& name, const std::string& directory) {
  return NameInDirectory(name, directory);
}

Failure CheckRead(const WatchedReader& reader, std::uint32_t location, const std::string& where) {
  if (!reader.Error()) return {};
  return FailedCall(reader.Error(), location,
                    "cannot read " + where + ": " + SystemErrorInWords(reader.Error()));
}

// Reads one number, passing over blanks and control bytes across line ends. 0 at the end of
// the text; 0 and `malformed` set when the text there is not a number.
std::int32_t ReadInteger(WatchedReader& reader, bool& malformed, std::string& text) {
  malformed = false;
  text.clear();
  while (IsSeparator(reader.Peek())) reader.Advance();
  if (reader.Peek() == ByteReader::kEnd) return 0;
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
std::int32_t TextToInteger(std::string_view index_text) {
  while (!index_text.empty() && index_text.front() == ' ') index_text.remove_prefix(1);
  return ParseNumber(index_text).value_or(0);
}

}  // namespace

std::optional<std::int32_t> IndexMeantByFirstLine(std::string_view first_line) {
  if (ParseNumber(std::string_view(first_line)
                      .substr(std::min(first_line.find_first_not_of(' '), first_line.size()))))
    return std::nullopt;  // it reads as it says
  const std::size_t start = first_line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = first_line.find_last_not_of(" \t");
  return ParseNumber(first_line.substr(start, end + 1 - start));
}

namespace {

// A colour line and the codes of its three tests: a number, a read, the 64 KiB limit.
struct ColourLine {
  int line;
  const char* meaning;
  std::uint32_t not_a_number, read, cut;
};
constexpr ColourLine kTextColourLine{2, "the text colour", location::kSettingsTextColour,
                                     location::kSettingsTextColourRead,
                                     location::kSettingsTextColourCut};
constexpr ColourLine kHighColourLine{3, "the highlight colour", location::kSettingsHighColour,
                                     location::kSettingsHighColourRead,
                                     location::kSettingsHighColourCut};
constexpr ColourLine kBackColourLine{4, "the background", location::kSettingsBackColour,
                                     location::kSettingsBackColourRead,
                                     location::kSettingsBackColourCut};

// Reads the colour of line `colour.line` (2 to 4, as written when no line is blank).
Failure ReadColour(WatchedReader& reader, const ColourLine& colour, const std::string& where,
                   std::int16_t& read) {
  const int line = colour.line;
  const char* meaning = colour.meaning;
  bool malformed = false;
  std::string text;
  const std::int32_t value = ReadInteger(reader, malformed, text);
  // A number the read limit cut short, or never reached, is no number of the file's; one
  // that ends exactly at the limit, the byte after it a blank or a line end, is whole.
  const bool at_limit = reader.Peek() == ByteReader::kEnd && reader.Cut();
  if (at_limit && (text.empty() || !IsSeparator(reader.ByteAfterLimit())))
    return {error_number::kBadNumber, 0, colour.cut,
            where + " is longer than 64 KiB before line " + std::to_string(line) + " (" + meaning +
                ") ends, and is read no further; remove what comes before it"};
  SkipToNextLine(reader);
  if (Failure failure = CheckRead(reader, colour.read, where)) return failure;
  if (malformed)
    return {error_number::kBadNumber, 0, colour.not_a_number,
            where + ": line " + std::to_string(line) + " (" + meaning + ") is not a number: '" +
                text + "'; a colour is a number from 0 to 15, as 'tiplib init' writes"};
  read = Low16Bits(value);
  return {};
}

// What a person reads in the file's text: lines ended by CR LF, CR or LF; the first line's
// number with the blanks around it passed over; then each colour past blanks, tabs and blank
// lines, up to the next blank, the rest of its line passed over. Each value that is missing,
// not a number or out of range is the standard one.
Settings SettingsOfLines(std::string_view text) {
  auto is_blank = [](char c) { return IsSeparator(static_cast<unsigned char>(c)); };
  auto line_end = [](char c) { return c == '\r' || c == '\n'; };
  auto next_line = [&](std::string_view& rest) {
    std::size_t end = 0;
    while (end < rest.size() && !line_end(rest[end])) ++end;
    if (end < rest.size() && rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n')
      ++end;
    rest.remove_prefix(std::min(end + 1, rest.size()));
  };
  Settings meant = kStandardSettings;
  std::size_t first_end = 0;
  while (first_end < text.size() && !line_end(text[first_end])) ++first_end;
  std::string_view first = text.substr(0, first_end);
  next_line(text);
  while (!first.empty() && is_blank(first.front())) first.remove_prefix(1);
  while (!first.empty() && is_blank(first.back())) first.remove_suffix(1);
  if (const std::optional<std::int32_t> index = ParseNumber(first);
      index && *index >= 0 && *index < static_cast<std::int32_t>(kMostTips))
    meant.tip_index = static_cast<std::int16_t>(*index);
  std::int16_t* colours[] = {&meant.colours.text_colour, &meant.colours.high_colour,
                             &meant.colours.back_colour};
  for (std::int16_t* colour : colours) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    if (text.empty()) break;
    std::size_t end = 0;
    while (end < text.size() && !is_blank(text[end])) ++end;
    if (const std::optional<std::int32_t> number = ParseNumber(text.substr(0, end));
        number && *number >= 0 && *number <= 255)
      *colour = static_cast<std::int16_t>(*number);
    next_line(text);
  }
  return meant;
}

}  // namespace

Failure ReadSettings(ByteReader& bytes, Settings& settings, const std::string& where,
                     SettingsReading* reading) {
  WatchedReader reader(bytes);
  ShortString<255> index_text;
  for (int byte = reader.Peek(); byte != ByteReader::kEnd && byte != kCarriageReturn;
       byte = reader.Peek()) {
    if (index_text.size() == index_text.kCapacity) break;
    const char ch = static_cast<char>(byte);
    index_text.Append(std::string_view(&ch, 1));
    reader.Advance();
  }
  SkipToNextLine(reader);
  if (Failure failure = CheckRead(reader, location::kSettingsIndexLine, where)) return failure;
  Settings read;
  for (const auto& [line, colour] : {std::pair{&kTextColourLine, &read.colours.text_colour},
                                     std::pair{&kHighColourLine, &read.colours.high_colour},
                                     std::pair{&kBackColourLine, &read.colours.back_colour}})
    if (Failure failure = ReadColour(reader, *line, where, *colour)) return failure;
  read.tip_index = Low16Bits(TextToInteger(index_text));
  if (reading) {
    reading->first_line = index_text.View();
    reading->read = read;
    reading->odd_line_ends = reader.OddLineEnds();
    reading->meant = reading->odd_line_ends ? SettingsOfLines(reader.Kept()) : read;
  }
  settings = read;
  return {};
}

Failure LoadSettings(const std::string& directory, std::string& found, Settings& settings,
                     const LockPause& pause, SettingsReading* reading) {
  DataFile file;
  if (Failure failure =
          DataFile::Open(directory, kSettingsFileName, DataFile::Access::kRead, file, &found,
                         "run 'tiplib init " + DisplayDirectory(directory) + "' to make one")) {
    failure.step = location::kSettingsOpen;
    return failure;
  }
  const std::string where = Where(found, directory);
  if (Failure failure = file.Lock(false, pause)) {
    failure.step = location::kSettingsLoadLock;
    return failure;
  }
  if (reading) reading->unlocked = file.unlocked();
  ByteReader reader(file.fd(), kMostBytesRead);
  if (Failure failure = ReadSettings(reader, settings, where, reading)) return failure;
  Failure failure = file.Close();
  if (failure) failure.step = location::kSettingsClose;
  return failure;
}

std::string SettingsText(const Settings& settings) {
  std::string text;
  for (const int value : {int{settings.tip_index}, int{settings.colours.text_colour},
                          int{settings.colours.high_colour}, int{settings.colours.back_colour}}) {
    text += std::to_string(value);
    text += "\r\n";
  }
  return text;
}

std::string LineEndMend(const std::string& directory_shown, const SettingsReading& reading) {
  const Settings& meant = reading.meant;
  return "tiplib settings " + ShellWord(directory_shown) + " --next " +
         std::to_string(meant.tip_index + 1) + " --colours " +
         std::to_string(meant.colours.text_colour) + " " +
         std::to_string(meant.colours.high_colour) + " " +
         std::to_string(meant.colours.back_colour);
}

std::string OddLineEndsInWords(const SettingsReading& reading) {
  const Settings& read = reading.read;
  return "does not end every line with CR LF, so the viewer, which ends lines at CR, reads "
         "it as tip " +
         std::to_string(read.tip_index + 1) + " and colours " +
         std::to_string(read.colours.text_colour) + ", " +
         std::to_string(read.colours.high_colour) + ", " + std::to_string(read.colours.back_colour);
}

std::string LineEndsWarning(const std::string& file_shown, const std::string& directory_shown,
                            const SettingsReading& reading) {
  return file_shown + " " + OddLineEndsInWords(reading) +
         ", so nothing was saved over it; mend it with: " + LineEndMend(directory_shown, reading);
}

Failure SaveSettings(const Settings& settings, const std::string& directory,
                     const std::string& name, const FileCalls& calls, const LockPause& pause,
                     bool* unlocked) {
  const std::string file_name = name.empty() ? kSavedFileName : name;
  const std::string path = JoinPath(directory, file_name);
  Failure failure =
      ReplaceFile(path, SettingsText(settings),
                  ReplaceOptions{.rewrite_in_place = true, .lock_pause = pause}, calls, unlocked);
  if (!failure) return failure;
  failure.step = SaveLocation(static_cast<WriteStep>(failure.step));
  failure.what = "cannot save " + Where(file_name, directory) + ": " + failure.what +
                 " (the old file is unchanged)";
  return failure;
}

}  // namespace tipview

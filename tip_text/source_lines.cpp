#include "source_lines.h"

#include <algorithm>

#include "cp437.h"
#include "interruption.h"

namespace tipview {

namespace {
constexpr std::size_t kPiece = std::size_t{64} * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool StopAsked() {
  return Interruption::Pending() != 0;
}

// The characters of UTF-8 text: its bytes but the continuation bytes.
std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Takes off the end of `text` a UTF-8 sequence that the cut left unfinished.
void DropCutCharacter(std::string& text) {
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: its start is further back
    if (static_cast<std::size_t>(Utf8Length(byte)) > back) text.erase(text.size() - back);
    return;
  }
}

// Whether the lines of a text's first piece end with CR alone: more of them do than end
// with LF (CR LF counts as LF).
bool EndsWithCrAlone(std::string_view piece) {
  std::size_t lone_crs = 0, line_feeds = 0;
  for (std::size_t at = piece.find_first_of("\r\n"); at != std::string_view::npos;
       at = piece.find_first_of("\r\n", at + 1)) {
    if (piece[at] == '\n')
      ++line_feeds;
    else if (at + 1 < piece.size() && piece[at + 1] != '\n')
      ++lone_crs;
  }
  return lone_crs > line_feeds;
}

}  // namespace

std::size_t SourceLines::Line::KeptLength() const {
  return Characters(text);
}

SourceLines::SourceLines(int fd) : reader_(fd, kPiece, SIZE_MAX, &StopAsked) {}

SourceLines::SourceLines(BufferedReader::ReadSome read)
    : reader_(std::move(read), kPiece, &StopAsked) {}

bool SourceLines::Next(Line& line) {
  line.text.clear();
  line.length = 0;
  line.cut = false;
  if (saw_nul_) return false;  // no text goes on past a NUL byte
  bool any = false;
  for (std::string_view piece; !(piece = reader_.Window()).empty();) {
    if (at_start_) {
      at_start_ = false;
      if (piece.starts_with(kByteOrderMark)) {
        reader_.Consume(kByteOrderMark.size());
        piece.remove_prefix(kByteOrderMark.size());
      }
      cr_line_ends_ = EndsWithCrAlone(piece);
      // A binary file is one before anything is said of its lines.
      if (piece.find('\0') != std::string_view::npos) {
        saw_nul_ = true;
        return false;
      }
      if (piece.empty()) continue;
    }
    any = true;
    // Each piece is looked at whole for a NUL byte, once, rather than line after line.
    if (reader_.Fills() != pieces_looked_at_) {
      pieces_looked_at_ = reader_.Fills();
      nul_in_piece_ = piece.find('\0') != std::string_view::npos;
    }
    std::size_t end = piece.find(cr_line_ends_ ? '\r' : '\n');
    // The text ends at a NUL byte, where it is: an endless one (/dev/zero) ends at once.
    const std::size_t nul = nul_in_piece_ ? piece.substr(0, end).find('\0') : end;
    if (nul != end) {
      saw_nul_ = true;
      end = nul;
    }
    const std::string_view part = piece.substr(0, end);
    const std::size_t room = kKept > line.text.size() ? kKept - line.text.size() : 0;
    line.text.append(part.substr(0, room));
    line.cut = line.cut || part.size() > room;
    line.length += Characters(part);
    reader_.Consume(part.size());
    if (saw_nul_) break;
    if (end != std::string_view::npos) {
      reader_.Consume(1);  // the line feed
      break;
    }
  }
  if (!any) return false;
  if (line.cut) DropCutCharacter(line.text);
  if (!cr_line_ends_ && !line.text.empty() && line.text.back() == '\r' && !line.cut) {
    line.text.pop_back();
    --line.length;
  }
  line.number = ++number_;
  return true;
}

}  // namespace tipview

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "buffered_reader.h"

namespace tipview {

// The lines of a source text, read in pieces so that memory stays small whatever the file:
// LF, CR LF or CR line ends (CR alone where, in the first piece, more lines end with a CR
// alone than with an LF: a stray CR is then a character of its line), a UTF-8 byte order mark
// at the start passed over. A line longer than kKept bytes keeps what of it fits, cut at a
// character's start, so that valid UTF-8 stays valid; its whole length is still told, in
// characters. A NUL byte in the first piece makes it no text at once, before any line is
// read; one later ends the text on its line.
class SourceLines {
 public:
  static constexpr std::size_t kKept = 4096;

  struct Line {
    std::string text;         // without its line end, at most kKept bytes
    std::size_t length = 0;   // in characters (UTF-8 sequences), before any cut
    std::size_t number = 0;   // from 1
    bool cut = false;         // longer than what `text` keeps of it
    std::size_t repeats = 1;  // the lines like it that follow it and it stands for, and itself
    // Characters `text` holds: of a line cut short, what is past them is length - this.
    std::size_t KeptLength() const;
  };

  // A read cut short by a signal that asks tiplib to stop ends the text.
  explicit SourceLines(int fd);
  // The text as `read` gives it (a source turned into UTF-8 as it is read).
  explicit SourceLines(BufferedReader::ReadSome read);
  explicit SourceLines(std::string_view text) : reader_(text) {}

  // The next line; false at the end of the text or on a failed read (see Error()).
  bool Next(Line& line);
  // 0, or the errno of a failed read.
  int Error() const { return reader_.Error(); }
  // The file's lines end with CR alone, as old Mac files' do: those are its line ends.
  bool CrLineEnds() const { return cr_line_ends_; }
  // A NUL byte has been reached: the text is no text, and ends on the line that holds it.
  bool SawNul() const { return saw_nul_; }

 private:
  BufferedReader reader_;
  bool at_start_ = true;
  std::size_t number_ = 0;
  std::size_t pieces_looked_at_ = 0;
  bool cr_line_ends_ = false;
  bool nul_in_piece_ = false;  // the piece in hand holds a NUL byte somewhere
  bool saw_nul_ = false;
};

}  // namespace tipview

#include "frame_writer.h"

#include <algorithm>
#include <cstring>

namespace tipview {

namespace {

// A run of blanks at least this long is erased rather than written.
constexpr int kEraseFrom = 6;

bool SameColours(const CellStyle& a, const CellStyle& b) {
  return a.default_colours == b.default_colours &&
         (a.default_colours || (a.foreground == b.foreground && a.background == b.background));
}

// How far in the model's first cell stands, along a terminal of `size` cells that shows
// `shown` of the model's: so that the part from `first` to `last` has its centre at the
// terminal's, rounded down, and the model stays whole on the terminal.
// Where the model's first row or column stands on a terminal `size` long, counted from 0,
// for the part from `first` to `last` to stand at its centre (rounded down, as dialog
// centres its box); on one no larger than the model, where the model's own place is.
int CentringOffset(int size, int model_size, int first, int last) {
  if (size <= model_size) return 0;
  return std::max((size + 1 - first - last) / 2, 0);
}

}  // namespace

FrameWriter::FrameWriter(TerminalControls controls, ColourDepth depth)
    : controls_(std::move(controls)), depth_(depth) {
  for (std::size_t attribute = 0; attribute < styles_.size(); ++attribute)
    styles_[attribute] = StyleForAttribute(static_cast<std::uint8_t>(attribute), depth_);
}

void FrameWriter::Cleared(int row_count, int column_count) {
  top_ = CentringOffset(row_count, TextScreen::kRows, centre_on_.top, centre_on_.bottom);
  left_ = CentringOffset(column_count, TextScreen::kColumns, centre_on_.left, centre_on_.right);
  // The model's blank cells past the centred part may fall outside the terminal.
  rows_ = std::min(row_count - top_, TextScreen::kRows);
  columns_ = std::min(column_count - left_, TextScreen::kColumns);
  terminal_rows_ = row_count;
  terminal_columns_ = column_count;
  for (auto& row : shown_) row.fill(Shown{});
  // The cursor stands at the terminal's top-left: in the model's terms, before its start.
  cursor_row_ = -top_;
  cursor_column_ = -left_;
  cursor_known_ = true;
  style_ = styles_[TextScreen::kBlankAttribute];
  style_.default_colours = true;
  style_.bold = style_.blink = style_.underline = style_.reverse = false;
  style_known_ = true;
  line_drawing_ = false;
}

void FrameWriter::MoveTo(int row, int column, std::string& out) {
  if (cursor_known_ && row == cursor_row_ && column == cursor_column_) return;
  // The model's cell on the terminal.
  const int terminal_row = row + top_;
  const int terminal_column = column + left_;
  // The shorter of the absolute move and the moves along a row and a column, where those
  // exist; the absolute one where they are as long.
  bool relative = cursor_known_;
  std::size_t relative_size = 0;
  if (relative && row != cursor_row_) {
    if (controls_.to_row)
      relative_size += controls_.to_row.Size(terminal_row);
    else
      relative = false;
  }
  if (relative && column != cursor_column_) {
    if (terminal_column == 0)
      relative_size += 1;
    else if (controls_.to_column)
      relative_size += controls_.to_column.Size(terminal_column);
    else
      relative = false;
  }
  if (relative && relative_size < controls_.move_to.Size(terminal_row, terminal_column)) {
    if (row != cursor_row_) controls_.to_row.AppendTo(out, terminal_row);
    if (column != cursor_column_) {
      if (terminal_column == 0)
        out += '\r';
      else
        controls_.to_column.AppendTo(out, terminal_column);
    }
  } else {
    controls_.move_to.AppendTo(out, terminal_row, terminal_column);
  }
  cursor_row_ = row;
  cursor_column_ = column;
  cursor_known_ = true;
}

void FrameWriter::SetStyle(std::uint8_t attribute, std::string& out) {
  const CellStyle& wanted = styles_[attribute];
  const bool attributes_off =
      !style_known_ || (style_.bold && !wanted.bold) || (style_.blink && !wanted.blink) ||
      (style_.underline && !wanted.underline) || (style_.reverse && !wanted.reverse);
  if (attributes_off) {
    // Not every terminal's reset ends the line-drawing set; end it first.
    if (line_drawing_) out += controls_.exit_line_drawing;
    out += controls_.reset;
    style_ = CellStyle{.default_colours = true};
    line_drawing_ = false;
  }
  if (!SameColours(style_, wanted)) {
    if (wanted.default_colours) {
      out += controls_.default_colours;
    } else {
      if (style_.default_colours || style_.foreground != wanted.foreground)
        controls_.foreground.AppendTo(out, wanted.foreground);
      if (style_.default_colours || style_.background != wanted.background)
        controls_.background.AppendTo(out, wanted.background);
    }
  }
  if (wanted.bold && !style_.bold) out += controls_.bold;
  if (wanted.blink && !style_.blink) out += controls_.blink;
  if (wanted.underline && !style_.underline) out += controls_.underline;
  if (wanted.reverse && !style_.reverse) out += controls_.reverse;
  style_ = wanted;
  style_known_ = true;
}

void FrameWriter::PutGlyph(std::uint8_t ch, std::string& out) {
  if (controls_.utf8) {
    AppendUtf8(out, Cp437ToUnicode(ch));
    return;
  }
  const BoxPiece piece = Cp437BoxPiece(ch);
  const char line = controls_.line_drawing[static_cast<std::size_t>(piece)];
  if (piece != BoxPiece::kNone && line != '\0' && !controls_.enter_line_drawing.empty()) {
    if (!line_drawing_) out += controls_.enter_line_drawing;
    line_drawing_ = true;
    out += line;
    return;
  }
  if (line_drawing_) out += controls_.exit_line_drawing;
  line_drawing_ = false;
  out += Cp437ToAscii(ch);
}

void FrameWriter::Write(const TextScreen& screen, std::string& out) {
  static_assert(sizeof(Shown) == 2,
                "a shown cell is laid out as the model's: character, attribute");
  for (int row = 0; row < rows_; ++row) {
    auto& shown = shown_[static_cast<std::size_t>(row)];
    // Most rows of a frame are as shown already: one comparison passes them over.
    const std::uint8_t* model_row =
        screen.ScreenCells().data() + static_cast<std::size_t>(row) * TextScreen::kColumns * 2;
    if (std::memcmp(shown.data(), model_row, static_cast<std::size_t>(columns_) * 2) == 0) continue;
    for (int column = 0; column < columns_;) {
      const Shown wanted{screen.CharAt(column + 1, row + 1),
                         screen.AttributeAt(column + 1, row + 1)};
      Shown& cell = shown[static_cast<std::size_t>(column)];
      if (cell == wanted) {
        ++column;
        continue;
      }
      // A changed run of blanks in one attribute is erased in one control where that pays.
      int run = 0;
      const CellStyle& wanted_style = styles_[wanted.attribute];
      // Erasing keeps only the background: not for blanks that show underlined or reversed.
      if (wanted.ch == ' ' && controls_.erase_characters && !wanted_style.reverse &&
          !wanted_style.underline) {
        while (column + run < columns_) {
          const int at = column + run + 1;
          if (screen.CharAt(at, row + 1) != ' ' ||
              screen.AttributeAt(at, row + 1) != wanted.attribute)
            break;
          ++run;
        }
      }
      const bool last_cell =
          row + top_ == terminal_rows_ - 1 && column + left_ == terminal_columns_ - 1;
      // Without the late wrap, writing the bottom-right cell would scroll the screen.
      if (last_cell && !controls_.last_column_wraps_late && run < kEraseFrom) break;
      MoveTo(row, column, out);
      SetStyle(wanted.attribute, out);
      if (run >= kEraseFrom) {
        if (line_drawing_) out += controls_.exit_line_drawing;
        line_drawing_ = false;
        controls_.erase_characters.AppendTo(out, run);
        std::fill_n(shown.begin() + column, run, wanted);
        column += run;
        continue;
      }
      PutGlyph(wanted.ch, out);
      cell = wanted;
      ++column;
      // Past the last column the terminal's idea of the cursor is not ours to trust.
      if (column + left_ >= terminal_columns_)
        cursor_known_ = false;
      else
        cursor_column_ = column;
    }
  }
  if (line_drawing_) out += controls_.exit_line_drawing;
  line_drawing_ = false;
  const int cursor_row = screen.CursorScreenRow() - 1;
  const int cursor_column = screen.CursorScreenColumn() - 1;
  if (cursor_row < rows_ && cursor_column < columns_) MoveTo(cursor_row, cursor_column, out);
}

}  // namespace tipview

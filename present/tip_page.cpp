/*
 * Gathers a laid-out tip into one page value, then renders it either in colour on the console or
 * as plain text lines. Both renderers take the same page, so they share its wording. The page's
 * body borrows the caller's page lines, which must stay unchanged until rendering is done. Drawing
 * relies on the console's current colours, window and cursor, so its steps must keep their order.
 */
#include "tip_page.h"

#include "cp437.h"
#include "explode_frame.h"

namespace tipview {

namespace {

// Where the page stands on the 80x25 screen.
constexpr auto kFrameLeft = static_cast<std::int16_t>(kFrameRect.left);
constexpr auto kFrameTop = static_cast<std::int16_t>(kFrameRect.top);
constexpr auto kFrameRight = static_cast<std::int16_t>(kFrameRect.right);
constexpr auto kFrameBottom = static_cast<std::int16_t>(kFrameRect.bottom);
constexpr std::int16_t kDoubleBorder = 2;
// The text window inside the frame: within its border, a blank column on the left.
constexpr auto kTextLeft = static_cast<std::uint8_t>(kFrameRect.left + 2);
constexpr auto kTextTop = static_cast<std::uint8_t>(kFrameRect.top + 1);
constexpr auto kTextRight = static_cast<std::uint8_t>(kFrameRect.right - 1);
constexpr auto kTextBottom = static_cast<std::uint8_t>(kFrameRect.bottom - 1);
constexpr std::uint8_t kVersionRow = 17;

// Wraps instead of clamping: 263 becomes 7 and -1 becomes 255.
std::uint8_t Low8Bits(std::int16_t colour) {
  return static_cast<std::uint8_t>(colour & 0xFF);
}

std::string_view WithoutTrailingSpaces(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace

std::string_view TooSmallNotice() {
  // Static because the caller gets only a view, which would dangle if the string ended with the
  // call.
  static const std::string notice = "tipview: make the window at least " +
                                    std::to_string(kFrameRect.right) + "x" +
                                    std::to_string(kFrameRect.bottom) + ", or press ESC";
  return notice;
}

std::string Banner(std::int16_t tip_index) {
  return std::string(kBanner) + std::to_string(tip_index);
}

std::string VersionLine() {
  return std::string(kVersionLabel) + std::string(kVersion);
}

PageText ComposePage(std::int16_t tip_index, const PageLines& page_lines) {
  PageText page;
  page.banner = Banner(tip_index);
  for (std::size_t k = 0; k < kBodyLinesShown; ++k) page.body[k] = page_lines[k];
  page.version_line = VersionLine();
  return page;
}

void DrawPage(const PageText& page, const ColourSet& colours, FrameChars& frame_chars,
              Console& console) {
  console.SetBackground(Low8Bits(colours.back_colour));
  console.SetForeground(Low8Bits(colours.text_colour));
  ExplodeFrame(console, frame_chars, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom,
               kDoubleBorder);
  console.SetWindow(kTextLeft, kTextTop, kTextRight, kTextBottom);
  console.MoveCursor(1, 1);

  console.SetForeground(Low8Bits(colours.high_colour));
  console.WriteText(page.banner);
  console.WriteLineEnd();

  console.SetForeground(Low8Bits(colours.text_colour));
  for (const std::string_view line : page.body) {
    console.WriteText(line);
    console.WriteLineEnd();
  }

  console.SetForeground(Low8Bits(colours.high_colour));
  console.MoveCursor(1, kVersionRow);
  console.WriteText(page.version_line);
  console.WriteLineEnd();
  console.WriteText(page.prompt);
}

std::string PlainPageText(const PageText& page, bool utf8) {
  // Only entries of length zero are dropped from the end: a last line holding just spaces still
  // counts and comes out as a blank line.
  std::size_t shown = page.body.size();
  while (shown > 0 && page.body[shown - 1].empty()) --shown;
  std::string text;
  // Each line becomes glyphs on its own, so that every byte of the tip, control codes
  // included, is shown as a character and only the line ends are controls.
  auto add = [&](std::string_view line) {
    text += utf8 ? Cp437ToUtf8(line) : Cp437ToPlainAscii(line);
    text += '\n';
  };
  add(page.banner);
  for (std::size_t k = 0; k < shown; ++k) add(WithoutTrailingSpaces(page.body[k]));
  add(page.version_line);
  return text;
}

}  // namespace tipview

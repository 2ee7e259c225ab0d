#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console.h"
#include "explode_frame.h"
#include "page_geometry.h"
#include "tip_types.h"
#include "version.h"

namespace tipview {

// The product texts on every page.
inline constexpr std::string_view kBanner = "Orvandelmire Tip of the Day....#";
inline constexpr std::string_view kPrompt = "ESC to exit, any other key for more...";
// The page's version line: the label, then the version.
inline constexpr std::string_view kVersionLabel = "Kestrane version ";
// How many columns of page line 16 the version line covers.
inline constexpr std::size_t kVersionLineWidth = kVersionLabel.size() + kVersion.size();
// Where every page's frame stands on the screen; a terminal shows the page only where it
// shows the whole frame.
inline constexpr ScreenRect kFrameRect{10, 2, 53, 21};
// What a terminal too small for the frame shows instead: the size it needs, from the frame.
std::string_view TooSmallNotice();

// One tip page as it reads, part by part, top to bottom.
struct PageText {
  std::string banner;                                  // the banner and the tip's number
  std::array<std::string_view, kBodyLinesShown> body;  // page lines 1 to 16
  std::string version_line;
  std::string_view prompt = kPrompt;
};

// The page of the tip numbered `tip_index` (as the banner shows it) whose layout is
// `page_lines`: the banner with the number, page lines 1 to 16, the version line.
PageText ComposePage(std::int16_t tip_index, const PageLines& page_lines);
// The banner of the tip numbered `tip_index`, and the version line.
std::string Banner(std::int16_t tip_index);
std::string VersionLine();

// Draws a page on the console in the page's colours: the frame, the banner, the body, the
// version line and the prompt, the cursor left after the prompt.
void DrawPage(const PageText& page, const ColourSet& colours, FrameChars& frame_chars,
              Console& console);

// The page as plain text lines, for output that is no terminal: the banner, the body
// without its empty last lines and trailing blanks, the version line; UTF-8 or plain ASCII.
std::string PlainPageText(const PageText& page, bool utf8);

}  // namespace tipview

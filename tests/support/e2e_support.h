#pragma once

#include <sys/wait.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "settings_file.h"
#include "test_support.h"
#include "tip_page.h"
#include "vterm_session.h"

namespace tipview::testing {

// The bytes of the settings `tiplib init` writes.
inline const std::string kStandardSettings = SettingsText(::tipview::kStandardSettings);

// The tips "tip 1" ... "tip N", each with a space so that it has no leading blank.
inline std::vector<std::string> NumberedTips(int count) {
  std::vector<std::string> tips;
  for (int i = 1; i <= count; ++i) tips.push_back("tip " + std::to_string(i));
  return tips;
}

inline VtermSession::Options Viewer(const std::vector<std::string>& arguments = {"-s"},
                                    std::map<std::string, std::string> environment = {}) {
  VtermSession::Options options;
  options.program = TIPVIEW_BINARY;
  options.arguments = arguments;
  options.environment = std::move(environment);
  return options;
}

inline int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A directory of `tips` numbered tips and the standard settings, the current directory for
// the life of the object.
struct LibraryDir {
  TempDir dir;
  explicit LibraryDir(int tips = 3) {
    WriteFile("tips.ran", Library(NumberedTips(tips)));
    WriteFile("tipparam", kStandardSettings);
  }
};

// An interactive shell with job control (`program` is bash or dash) on the emulated terminal,
// its prompt "$ ", in the current directory.
inline VtermSession::Options InteractiveShell(const std::string& program = "/bin/bash") {
  VtermSession::Options options;
  options.program = program;
  if (program.ends_with("bash"))
    options.arguments = {"--norc", "--noprofile", "-i"};
  else
    options.arguments = {"-i"};
  options.environment = {{"PS1", "$ "}};
  options.shell_screen = "";
  return options;
}

// The indented lines of the README at `readme` after the line that holds `heading`, up to
// the next line that is not indented: a block of commands as the README gives it.
inline std::vector<std::string> ReadmeBlockAfter(const char* readme_path,
                                                 const std::string& heading) {
  std::ifstream readme(readme_path);
  std::vector<std::string> block;
  bool found = false;
  for (std::string line; std::getline(readme, line);) {
    if (!found) {
      found = line.find(heading) != std::string::npos;
      continue;
    }
    if (line.empty() && block.empty()) continue;
    if (line.rfind("    ", 0) != 0) break;
    block.push_back(line.substr(4));
  }
  return block;
}

// The glyphs of a frame: its four corners, its edges across and down.
struct FrameGlyphs {
  char32_t top_left, top_right, bottom_left, bottom_right, across, down;
};

// Each cell of the frame on the screen (the model's 10,2 to 53,21, the model's top-left at
// the terminal's cell `left`, `top`) that does not show its glyph, with what it shows; empty
// where all do.
inline std::string WrongFrameCells(VtermSession& session, const FrameGlyphs& glyphs, int left = 1,
                                   int top = 1) {
  std::string wrong;
  auto check = [&](int column, int row, char32_t wanted) {
    const char32_t shown = session.CellAt(column + left - 1, row + top - 1).ch;
    if (shown != wanted)
      wrong += " (" + std::to_string(column) + "," + std::to_string(row) + "): U+" +
               std::to_string(static_cast<unsigned>(shown));
  };
  check(10, 2, glyphs.top_left);
  check(53, 2, glyphs.top_right);
  check(10, 21, glyphs.bottom_left);
  check(53, 21, glyphs.bottom_right);
  for (int column = 11; column <= 52; ++column) {
    check(column, 2, glyphs.across);
    check(column, 21, glyphs.across);
  }
  for (int row = 3; row <= 20; ++row) {
    check(10, row, glyphs.down);
    check(53, row, glyphs.down);
  }
  return wrong;
}

inline constexpr FrameGlyphs kDoubleLines{U'╔', U'╗', U'╚', U'╝', U'═', U'║'};
inline constexpr FrameGlyphs kTerminalLines{U'┌', U'┐', U'└', U'┘', U'─', U'│'};
inline constexpr FrameGlyphs kPlainCharacters{U'+', U'+', U'+', U'+', U'-', U'|'};

// Waits until page `number` (any page for 0) is wholly drawn: its banner and prompt up and
// the cursor waiting after the prompt, which a refresh places last.
inline bool WaitForPage(VtermSession& session, int number,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
  const std::string banner =
      number ? Banner(static_cast<std::int16_t>(number)) + " " : std::string(kBanner);
  return session.WaitUntil(
      [&] {
        return session.TextAt(12, 3, static_cast<int>(banner.size())) == banner &&
               session.TextAt(12, 20, 38) == kPrompt && session.CursorRow() == 20 &&
               session.CursorColumn() == 50;
      },
      timeout);
}

}  // namespace tipview::testing

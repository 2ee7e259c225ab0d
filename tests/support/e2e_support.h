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

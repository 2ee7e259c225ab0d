/*
 * Supplies the program's help text as a constant and builds its version line on request; both end
 * in a newline, and neither is printed here.
 */
#include "usage.h"

#include "version.h"

namespace tipview {

// The extern declaration in usage.h gives this const external linkage; without that include it
// would be local to this file and other files could not link to it. The view points at a string
// literal, so it stays valid for the whole run. Adjacent literals join with nothing between them,
// so each line needs its own \n. The exit codes and keys are plain text here, so a change in
// behaviour must be copied in by hand.
const std::string_view kUsageText =
    "usage: tipview [-s | -S | WORD]\n"
    "       tipview --help | --version\n"
    "\n"
    "Shows a tip of the day in a framed window. Every key but ESC shows the next tip;\n"
    "ESC ends the run and gives the terminal back as it was.\n"
    "\n"
    "  -s, -S, or nothing  sequential: start after the last tip shown, and save where\n"
    "                      ESC left off, so that each run shows the next tip\n"
    "  any other WORD      random: a random tip on every page, nothing saved\n"
    "                      (-h too: only --help and --version are options)\n"
    "\n"
    "Keys: ESC ends. Any other key shows the next tip; a cursor or function key moves\n"
    "on two. Ctrl-C stops at once, saving nothing. Ctrl-Z suspends.\n"
    "\n"
    "Files, found in any letter case in the current directory, or in TIPVIEW_DIR when\n"
    "that is set and not empty:\n"
    "  tips.ran   the tip library (tiplib build makes one from a text file)\n"
    "  tipparam   the next tip's number and the colours (tiplib init DIR makes one)\n"
    "\n"
    "Exit status: 0 after ESC, 255 after Ctrl-C, otherwise the error number: 2 a file\n"
    "not found, 3 no such directory, 5 access refused, 100 no whole tip record,\n"
    "101 disk full, 106 a colour that is no number. A line on standard error says\n"
    "what failed and what to do.\n"
    "\n"
    "In ~/.profile, a tip of the day, on the day's first interactive login:\n"
    "  case $- in *i*)\n"
    "    if [ -t 1 ] && tiplib due ~/.tips; then\n"
    "      TIPVIEW_DIR=~/.tips tipview -s\n"
    "    fi ;;\n"
    "  esac\n"
    "More: man tipview, man tiplib.\n";

// Converting kVersion to std::string first makes each + a string concatenation.
std::string VersionText() {
  return "tipview " + std::string(kVersion) + "\n";
}

}  // namespace tipview

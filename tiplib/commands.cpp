#include "commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include "safe_text.h"
#include "version.h"

namespace tipview {

namespace {

struct Command {
  const char* usage;
  const char* help;
  std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)> run;
};

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"build",
       {"tiplib build SOURCE [-o FILE] [--wrap] [--skip] [--replace] [--all-problems]",
        "Makes a tip library (default tips.ran) from a UTF-8 text file whose tips are\n"
        "separated by lines holding only %, as cookie files are. Tabs are expanded to\n"
        "8 columns, typographic quotes, dashes and the like take their nearest form.\n"
        "Each tip has at most 8 lines of at most 80 characters and must fit one page\n"
        "of the viewer (15 lines of 40 columns). SOURCE - reads standard input;\n"
        "-o - writes standard output. Nothing is written when a tip does not fit.\n"
        "  -o FILE  the library to write\n"
        "  --wrap   re-flow each paragraph of a tip to 80 columns first\n"
        "  --skip   leave out the tips that do not fit, naming each\n"
        "  --replace  put ? for a character with no form at all, counted\n"
        "  --all-problems  show every problem, not the first 20\n",
        Build}},
      {"list",
       {"tiplib list LIB", "Lists each tip's number, as the viewer shows it, and its first line.\n",
        List}},
      {"show",
       {"tiplib show LIB N [--page]",
        "Shows tip N (from 1) as text.\n"
        "  --page   as the viewer shows it: 40 columns, the first 16 lines\n",
        Show}},
      {"check",
       {"tiplib check LIB",
        "Reports the record count and what the viewer or extract would stumble on: a\n"
        "trailing partial record, length bytes over 80, empty records, bytes the viewer\n"
        "acts on as screen controls, lines extract cannot give back, tips that do not\n"
        "fit a page, long words, more than 32767 records. Exits 0 when there is nothing\n"
        "to report, 1 otherwise.\n",
        Check}},
      {"extract",
       {"tiplib extract LIB", "Writes the library's source text: the inverse of build.\n",
        Extract}},
      {"init",
       {"tiplib init [DIR]",
        "Writes a tipparam settings file (tip 0, the standard colours) and, where DIR has\n"
        "no tips.ran, the sample library, in DIR (default TIPVIEW_DIR, else the current\n"
        "directory), making DIR where it is missing. Never overwrites or removes a file.\n",
        Init}},
      {"settings",
       {"tiplib settings [DIR] [--next N] [--colours TEXT HIGH BACK]",
        "Shows the settings file of DIR (default TIPVIEW_DIR, else the current directory)\n"
        "as the viewer reads it, and warns of line ends the viewer does not take.\n"
        "  --next N    show tip N (as its banner numbers it) on the next page\n"
        "  --colours TEXT HIGH BACK   the text, highlight and background colours, 0-255\n"
        "The file is written whole or not at all, in CR LF.\n",
        SettingsCommand}},
  };
  return commands;
}

void WriteHelp(std::ostream& out) {
  out << "usage: tiplib COMMAND [ARGS]\n\nMakes and inspects tip libraries.\n\nCommands:\n";
  for (const auto& [name, command] : Commands()) out << "  " << command.usage << "\n";
  out << "\nRun tiplib COMMAND --help for more. tiplib --version gives the version.\n";
}

}  // namespace

bool SplitArguments(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& flags, const std::vector<std::string>& valued,
                    std::vector<std::string>& positional, std::map<std::string, std::string>& given,
                    std::ostream& err) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() > 1 && argument[0] == '-') {
      if (std::find(flags.begin(), flags.end(), argument) != flags.end()) {
        given[argument] = "";
      } else if (std::find(valued.begin(), valued.end(), argument) != valued.end()) {
        if (i + 1 == arguments.size()) {
          err << "tiplib: " << SafeText(argument) << " needs a value\n";
          return false;
        }
        given[argument] = arguments[++i];
      } else {
        err << "tiplib: unknown option " << SafeText(argument) << "\n";
        return false;
      }
    } else {
      positional.push_back(argument);
    }
  }
  return true;
}

int FinishOutput(std::ostream& out, std::ostream& err, int status) {
  errno = 0;
  out.flush();
  if (out) return status;
  const int error = errno;
  err << "tiplib: cannot write the output"
      << (error ? std::string(": ") + std::strerror(error) : "") << "\n";
  return tiplib_exit::kBadInput;
}

int RunTiplib(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) {
    WriteHelp(err);
    return tiplib_exit::kUsage;
  }
  if (arguments[0] == "--help" || arguments[0] == "-h") {
    WriteHelp(out);
    return FinishOutput(out, err, tiplib_exit::kDone);
  }
  if (arguments[0] == "--version") {
    out << "tiplib " << kVersion << "\n";
    return FinishOutput(out, err, tiplib_exit::kDone);
  }
  const auto found = Commands().find(arguments[0]);
  if (found == Commands().end()) {
    err << "tiplib: unknown command " << SafeText(arguments[0]) << "\n";
    WriteHelp(err);
    return tiplib_exit::kUsage;
  }
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  for (const std::string& argument : rest) {
    if (argument == "--help" || argument == "-h") {
      out << "usage: " << found->second.usage << "\n\n" << found->second.help;
      return FinishOutput(out, err, tiplib_exit::kDone);
    }
  }
  return FinishOutput(out, err, found->second.run(rest, out, err));
}

}  // namespace tipview

#pragma once

#include <map>
#include <string>
#include <vector>

#include "text_out.h"

namespace tipview {

// Exit codes of tiplib.
namespace tiplib_exit {
constexpr int kDone = 0;
constexpr int kBadInput = 1;  // an error in the input or the output, or findings of check
constexpr int kUsage = 2;
}  // namespace tiplib_exit

// An option a command takes, and how many values follow it (0 for a flag).
struct OptionSpec {
  const char* name;
  int values = 0;
};

// A command's arguments with its options taken out, as GNU tools take them: `--` ends the
// options, `--opt=value` is `--opt value`, a long option may be cut to a prefix that names
// no other, and an option of several values takes them as words or as one word separated by
// commas (`--colours 15 14 1`, `--colours=15,14,1`). A lone "-" is positional: standard
// input or output.
struct CommandLine {
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>> options;  // each option given, its values
  bool Has(const std::string& name) const { return options.count(name) > 0; }
  // The values of an option given, or nullptr.
  const std::vector<std::string>* Values(const std::string& name) const {
    const auto found = options.find(name);
    return found == options.end() ? nullptr : &found->second;
  }
};

// Parses `arguments` for a command that takes `options`; false, with a message on `err`
// that names the word and, for a misspelt option, the nearest one, where they do not parse.
bool ParseCommandLine(const std::vector<std::string>& arguments,
                      const std::vector<OptionSpec>& options, CommandLine& line, TextOut& err);

// `status`, unless the data written to `out` did not all arrive (a full disk, a closed
// file): then a message and 1.
int FinishOutput(TextOut& out, TextOut& err, int status);

// The subcommands. Data goes to `out`, messages to `err`.
int Build(const CommandLine& line, TextOut& out, TextOut& err);
int List(const CommandLine& line, TextOut& out, TextOut& err);
int Show(const CommandLine& line, TextOut& out, TextOut& err);
int Check(const CommandLine& line, TextOut& out, TextOut& err);
int Extract(const CommandLine& line, TextOut& out, TextOut& err);
int Init(const CommandLine& line, TextOut& out, TextOut& err);
int SettingsCommand(const CommandLine& line, TextOut& out, TextOut& err);

// Where the viewer looks for its files: TIPVIEW_DIR when set and not empty, else ".".
std::string DefaultDirectory();

}  // namespace tipview

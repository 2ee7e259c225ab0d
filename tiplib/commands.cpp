/*
 * Picks a tiplib command by the first argument and runs it with the remaining ones. Requests for
 * general help or the version are answered before any lookup, and an unknown name ends with the
 * usage exit code. Output that was asked for goes to `out` and passes through FinishOutput, so a
 * failed write changes the exit code; help shown because of a mistake goes to `err`.
 */
#include "commands.h"

#include "safe_text.h"
#include "version.h"

namespace tipview {

namespace {

void WriteHelp(TextOut& out) {
  out << "usage: tiplib COMMAND [ARGS]\n\nMakes and inspects tip libraries.\n\nCommands:\n";
  for (const Command* command : Commands()) out << "  " << command->usage << "\n";
  out << "\nRun tiplib COMMAND --help for more. tiplib --version gives the version.\n";
}

const Command* Find(const std::string& name) {
  for (const Command* command : Commands())
    if (name == command->name) return command;
  return nullptr;
}

}  // namespace

// The list is built on the first call and then shared by help, lookup and suggestions, so a
// command left out of it can't be run.
const std::vector<const Command*>& Commands() {
  static const std::vector<const Command*> commands = {
      &BuildCommand(), &CheckCommand(), &DueCommand(),      &ExtractCommand(),
      &InitCommand(),  &ListCommand(),  &SettingsCommand(), &ShowCommand()};
  return commands;
}

int RunTiplib(const std::vector<std::string>& arguments, TextOut& out, TextOut& err) {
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
  const Command* command = Find(arguments[0]);
  if (command == nullptr) {
    err << "tiplib: unknown command " << SafeText(arguments[0]);
    const Command* nearest = nullptr;
    // With "lst", "list" is one edit away and lowers this to 1. The strict comparison keeps the
    // earlier command on a tie.
    std::size_t best = 3;  // at most two edits away to be worth a suggestion
    for (const Command* known : Commands())
      if (const std::size_t distance = EditDistance(arguments[0], known->name); distance < best) {
        best = distance;
        nearest = known;
      }
    if (nearest != nullptr)
      err << " (did you mean " << nearest->name << "? tiplib " << nearest->name
          << " --help says what it takes)";
    err << "\n";
    WriteHelp(err);
    return tiplib_exit::kUsage;
  }
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  // Looked for before the command parses anything, so help appears even beside words it would
  // refuse. After `--` the words are operands, so the search ends there.
  for (const std::string& argument : rest) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      out << "usage: " << command->usage << "\n\n" << command->help;
      return FinishOutput(out, err, tiplib_exit::kDone);
    }
  }
  return FinishOutput(out, err, command->run(rest, out, err));
}

}  // namespace tipview

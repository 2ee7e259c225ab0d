#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"
#include "text_out.h"

namespace tipview {

// Exit codes of tiplib.
namespace tiplib_exit {
constexpr int kDone = 0;
constexpr int kBadInput = 1;  // an error in the input or the output, or findings of check
constexpr int kUsage = 2;
constexpr int kNotDue = 1;  // tiplib due: a tip was taken already
}  // namespace tiplib_exit

// How an option is written: its long name, the letter of its short form where it has one,
// and how many values follow it (0 for a flag).
struct OptionName {
  const char* name;
  char letter = 0;
  int values = 0;
};

// How an option shows in the usage line and in --help: the names of its values and what it
// does (further lines after "\n").
struct OptionShown {
  const char* values = "";  // "FILE", "TEXT HIGH BACK"; nothing for a flag
  const char* help = "";
  bool or_next = false;  // given instead of the option declared after it: [--off|--on]
};

// An option as declared: how it is written and how it shows.
struct DeclaredOption {
  OptionName name;
  OptionShown shown;
};

// An option of a command whose options are an `Options` struct: its name, how it shows, and
// what the parser does with its values there (told how many positional words came before it).
template <typename Options>
struct Option {
  DeclaredOption declared;
  std::function<void(Options&, std::vector<std::string>&&, std::size_t)> store;
};

// A flag: the field is set.
template <typename Options>
Option<Options> Flag(const char* name, bool Options::*field, const char* help) {
  return {{{name}, {"", help}}, [field](Options& options, std::vector<std::string>&&, std::size_t) {
            options.*field = true;
          }};
}
// `option`, which the one declared after it excludes: the usage line shows them as one choice.
template <typename Options>
Option<Options> OrNext(Option<Options> option) {
  option.declared.shown.or_next = true;
  return option;
}
// An option of one value: the field holds it.
template <typename Options>
Option<Options> Value(const char* name, std::optional<std::string> Options::*field,
                      const char* value, const char* help, char letter = 0) {
  return {{{name, letter, 1}, {value, help}},
          [field](Options& options, std::vector<std::string>&& values, std::size_t) {
            options.*field = std::move(values.front());
          }};
}
// An option of `count` values: the field holds them in order.
template <typename Options>
Option<Options> Values(const char* name, int count,
                       std::optional<std::vector<std::string>> Options::*field, const char* values,
                       const char* help) {
  return {{{name, 0, count}, {values, help}},
          [field](Options& options, std::vector<std::string>&& given, std::size_t) {
            options.*field = std::move(given);
          }};
}
// An option of one value that may come more than once, each for the positional words
// after it: the field holds each value with how many came before it.
template <typename Options>
Option<Options> PlacedValues(const char* name,
                             std::vector<std::pair<std::size_t, std::string>> Options::*field,
                             const char* value, const char* help) {
  return {{{name, 0, 1}, {value, help}},
          [field](Options& options, std::vector<std::string>&& values, std::size_t before) {
            (options.*field).emplace_back(before, std::move(values.front()));
          }};
}

// What a command is run with: the words that are no options, where data and messages go,
// and its usage line for a refusal.
struct Call {
  std::vector<std::string> positional;
  TextOut& out;
  TextOut& err;
  std::string_view usage;

  // Refuses the command line: `why` (which names the word refused), then the usage line.
  // Returns the exit code.
  int Refuse(std::string_view why) const;
  // Tells what failed and returns the exit code a failure ends the command with.
  int Fail(const Failure& failure) const;
};

// "tiplib: " and what `failure` says of what failed, made safe, on `err`; the exit code a
// failure ends a command with: the one place a failure becomes a status.
int TellFailure(const Failure& failure, TextOut& err);

// Reads a command's arguments as GNU tools take them: `--` ends the options, `--opt=value`
// is `--opt value`, a long option may be cut to a prefix that names no other, a short
// option takes its value attached or as the next word (`-oFILE`, `-o FILE`), and an option of
// several values takes them as words or as one word separated by commas (`--colours 15 14 1`,
// `--colours=15,14,1`). A lone "-" is positional: standard input or output. Calls `store`
// with each option given, in order; false, with a message on `err` that names the word and,
// for a misspelt option, the nearest one, where they do not parse.
bool ParseCommandLine(const std::vector<std::string>& arguments,
                      const std::vector<OptionName>& options,
                      const std::function<void(std::size_t, std::vector<std::string>&&)>& store,
                      std::vector<std::string>& positional, TextOut& err);

// How many single-character edits make `a` into `b`: what a misspelt word's nearest is.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The refusal of a word past the `expected` positional ones: it names that word.
std::string TooMany(const std::vector<std::string>& positional, std::size_t expected);

// A value of the user's as a refusal repeats it: made safe, and quoted as the shell would
// quote it, so that an empty value or one with blanks reads as the one word it was.
std::string GivenWord(std::string_view word);
// A number the user gave as an argument, from `least` to `most`: decimal digits alone, the
// one rule for every number tiplib takes.
std::optional<long> NumberArgument(std::string_view text, long least, long most);

// What a command says of itself beside its options: the words it takes that are no options
// ("SOURCE...", "LIB N", "[DIR]"), what it does, before the options in --help, and what
// follows them there.
struct CommandText {
  const char* operands;
  std::string about;
  std::string after = {};
};

// The usage line and the --help text of a command, made from its declaration: each option
// in the usage line by its short form where it has one, and in the help on a line of its
// own, every option's words starting in one column.
std::string UsageLine(std::string_view name, const CommandText& text,
                      const std::vector<DeclaredOption>& options);
std::string HelpText(const CommandText& text, const std::vector<DeclaredOption>& options);

// One tiplib command, declared once: its name, usage line and help, how its arguments are
// read, and what it does.
struct Command {
  const char* name;
  std::string usage;  // "tiplib show LIB N [--page]"
  std::string help;   // what it does and its options, for --help
  std::vector<DeclaredOption> options;
  // Parses the arguments and runs the command; returns the exit code.
  std::function<int(const std::vector<std::string>& arguments, TextOut& out, TextOut& err)> run;
};

// A command of `Options`, its arguments parsed into that struct before `run` is called.
template <typename Options>
Command DeclareCommand(const char* name, const CommandText& text,
                       std::vector<Option<Options>> options,
                       int (*run)(const Options&, const Call&)) {
  std::vector<DeclaredOption> declared;
  std::vector<OptionName> names;
  for (const Option<Options>& option : options) {
    declared.push_back(option.declared);
    names.push_back(option.declared.name);
  }
  std::string usage = UsageLine(name, text, declared);
  std::string help = HelpText(text, declared);
  return {name, usage, std::move(help), std::move(declared),
          [usage, names, options = std::move(options), run](
              const std::vector<std::string>& arguments, TextOut& out, TextOut& err) {
            Options parsed{};
            Call call{{}, out, err, usage};
            const auto store = [&](std::size_t which, std::vector<std::string>&& values) {
              options[which].store(parsed, std::move(values), call.positional.size());
            };
            if (!ParseCommandLine(arguments, names, store, call.positional, err)) {
              err << "usage: " << usage << "\n";
              return tiplib_exit::kUsage;
            }
            return run(parsed, call);
          }};
}

// A command that takes no options.
struct NoOptions {};

// `status`, unless the data written to `out` did not all arrive (a full disk, a closed
// file): then a message and 1.
int FinishOutput(TextOut& out, TextOut& err, int status);

}  // namespace tipview

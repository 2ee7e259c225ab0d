/*
 * Takes a tiplib command line from its words to an exit status. RunTiplib looks the first word up
 * in a table that holds each subcommand's help, function and accepted options, parses the
 * remaining words against those options, and calls the function only when they parse. Misuse ends
 * in status 2 with the usage on `err`. Paths that write to `out` end in FinishOutput, so output
 * lost at the flush turns a success into a failure. An option missing from the table is refused
 * before its subcommand sees it.
 */
#include "commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "safe_text.h"
#include "version.h"

namespace tipview {

namespace {

// One row of the table. ParseCommandLine checks the arguments against `options` before `run` is
// called, so `run` can rely on each option it finds having exactly the declared number of values,
// though not on what those values say.
struct Command {
  const char* usage;
  const char* help;
  std::function<int(const CommandLine&, TextOut&, TextOut&)> run;
  std::vector<OptionSpec> options;
};

// Built on the first call and shared afterwards. The map orders by name, so the general help lists
// build, check, extract and so on, whatever order the entries are written in.
const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"build",
       {"tiplib build SOURCE... [-o FILE] [--from ENCODING] [--wrap] [--skip] [--replace] "
        "[--all-problems]",
        "Makes a tip library (default tips.ran) from UTF-8 text files, in order, whose tips are\n"
        "separated by lines holding only %, as cookie files are. Tabs are expanded to\n"
        "8 columns, typographic quotes, dashes and the like take their nearest form.\n"
        "Each tip has at most 8 lines of at most 80 characters and must fit one page\n"
        "of the viewer (15 lines of 40 columns). SOURCE - reads standard input;\n"
        "-o - writes standard output. Nothing is written when a tip does not fit.\n"
        "  -o FILE  the library to write\n"
        "  --from ENCODING  the source's encoding where it is not UTF-8 (latin1, cp1252,\n"
        "           utf-16, ...: any that iconv knows); a UTF-16 or UTF-32 byte order mark\n"
        "           is read without it\n"
        "  --wrap   re-flow each paragraph of a tip to 80 columns first\n"
        "  --skip   leave out the tips that do not fit, naming each\n"
        "  --replace  put ? for a character with no form at all, counted\n"
        "  --all-problems  show every problem, not the first 20\n",
        Build,
        {{"-o", 1}, {"--from", 1}, {"--wrap"}, {"--skip"}, {"--replace"}, {"--all-problems"}}}},
      {"list",
       {"tiplib list LIB",
        "Lists each tip's number, as the viewer shows it, and its first line.\n",
        List,
        {}}},
      {"show",
       {"tiplib show LIB N [--page]",
        "Shows tip N (from 1) as text.\n"
        "  --page   as the viewer shows it: 40 columns, the first 15 lines whole and of\n"
        "           the sixteenth what the version line leaves\n",
        Show,
        {{"--page"}}}},
      {"check",
       {"tiplib check LIB",
        "Reports the record count and what the viewer or extract would stumble on: a\n"
        "trailing partial record, length bytes over 80, empty records, bytes the viewer\n"
        "acts on as screen controls, lines extract cannot give back as stored, tips that\n"
        "do not fit a page, more than 32767 records. (Long words are a matter of the\n"
        "source: build warns of them.) Exits 0 when there is nothing to report, 1\n"
        "otherwise.\n",
        Check,
        {}}},
      {"extract",
       {"tiplib extract LIB",
        "Writes the library's source text: the inverse of build.\n",
        Extract,
        {}}},
      {"init",
       {"tiplib init [DIR]",
        "Writes a tipparam settings file (tip 0, the standard colours) and, where DIR has\n"
        "no tips.ran, the sample library, in DIR (default TIPVIEW_DIR, else the current\n"
        "directory), making DIR where it is missing. Never overwrites or removes a file.\n",
        Init,
        {}}},
      {"settings",
       {"tiplib settings [DIR] [--next N] [--colours TEXT HIGH BACK]",
        "Shows the settings file of DIR (default TIPVIEW_DIR, else the current directory)\n"
        "as the viewer reads it, and warns of line ends the viewer does not take.\n"
        "  --next N    show tip N (as its banner numbers it) on the next page\n"
        "  --colours TEXT HIGH BACK   the text, highlight and background colours, 0-255\n"
        "The file is written whole or not at all, in CR LF.\n",
        SettingsCommand,
        {{"--next", 1}, {"--colours", 3}}}},
  };
  return commands;
}

// The caller picks the stream: `out` when help was asked for, `err` when the command line was
// wrong.
void WriteHelp(TextOut& out) {
  out << "usage: tiplib COMMAND [ARGS]\n\nMakes and inspects tip libraries.\n\nCommands:\n";
  for (const auto& [name, command] : Commands()) out << "  " << command.usage << "\n";
  out << "\nRun tiplib COMMAND --help for more. tiplib --version gives the version.\n";
}

}  // namespace

namespace {

// How many single-character edits make `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the edit table is enough: before round i, row[j] is the distance from the first i -
  // 1 characters of `a` to the first j of `b`. It starts as 0, 1, 2, ..., the insertions that make
  // an empty `a` into `b`.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // The previous row's value one column to the left, saved because row[j - 1] has been
    // overwritten by the time it is needed.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // The cheapest of dropping a character of `a`, inserting one of `b`, or keeping or
      // substituting one. Two swapped letters cost 2: `--warp` is two edits from `--wrap`.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The option `word` names: itself, or the one long option it is a prefix of.
const OptionSpec* FindOption(std::string_view word, const std::vector<OptionSpec>& options,
                             TextOut& err) {
  std::vector<const OptionSpec*> prefixed;
  for (const OptionSpec& option : options) {
    // An exact name wins at once, so an option whose name begins another's can still be given.
    if (word == option.name) return &option;
    // The size test keeps a bare `--`, which is what `--=x` leaves as its word, from being a
    // prefix of every long option.
    if (word.size() > 2 && word.starts_with("--") &&
        std::string_view(option.name).starts_with(word))
      prefixed.push_back(&option);
  }
  if (prefixed.size() == 1) return prefixed[0];
  err << "tiplib: " << (prefixed.empty() ? "unknown" : "ambiguous") << " option " << SafeText(word);
  const OptionSpec* nearest = nullptr;
  // The comparison below is strict, so of two equally near options the one listed first is
  // suggested.
  std::size_t best = 3;  // at most two edits away to be worth a suggestion
  for (const OptionSpec& option : options)
    if (const std::size_t distance = EditDistance(word, option.name); distance < best) {
      best = distance;
      nearest = &option;
    }
  if (!prefixed.empty()) {
    err << " (";
    for (std::size_t i = 0; i < prefixed.size(); ++i) err << (i ? ", " : "") << prefixed[i]->name;
    err << "?)";
  } else if (nearest != nullptr) {
    err << " (did you mean " << nearest->name << "?)";
  }
  err << "\n";
  return nullptr;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments,
                      const std::vector<OptionSpec>& options, CommandLine& line, TextOut& err) {
  // The body also moves `i` forward when it takes values, so a word used as a value is not looked
  // at again as an option.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      line.positional.insert(line.positional.end(), arguments.begin() + static_cast<long>(i) + 1,
                             arguments.end());
      return true;
    }
    // The size test lets both an empty argument and a lone "-" through as positional, and guards
    // the look at the first character.
    if (argument.size() < 2 || argument[0] != '-') {
      line.positional.push_back(argument);
      continue;
    }
    // Only long options are split at `=`. Without one, npos makes substr take the whole argument,
    // so `-o=x` is looked up as it stands and refused.
    const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    const std::string word = argument.substr(0, equals);
    const OptionSpec* option = FindOption(word, options, err);
    if (option == nullptr) return false;
    std::vector<std::string> values;
    if (equals != std::string::npos) {
      if (option->values == 0) {
        err << "tiplib: " << option->name << " takes no value\n";
        return false;
      }
      // `--opt=` gives one empty value, which counts as a value here.
      values.push_back(argument.substr(equals + 1));
    } else if (option->values > 0) {
      // The next word is taken whatever it begins with, which is what lets `-o -` name standard
      // output.
      if (i + 1 == arguments.size()) {
        err << "tiplib: " << option->name << " needs a value\n";
        return false;
      }
      values.push_back(arguments[++i]);
    }
    // Several values, as one word separated by commas or as words of their own.
    if (option->values > 1 && values[0].find(',') != std::string::npos) {
      // A copy, since clearing `values` destroys the string being split.
      const std::string joined = values[0];
      values.clear();
      for (std::size_t start = 0;;) {
        const std::size_t comma = joined.find(',', start);
        // For `15,14,1` the pieces start at 0, 3 and 6. At the last one `comma` is npos, and
        // substr cuts the huge count to what is left. An empty piece is kept as a value.
        values.push_back(joined.substr(start, comma - start));
        // Must come before the step past the comma: npos + 1 wraps to 0 and would start the split
        // again.
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else {
      // Does nothing for flags and single values, which have their count already. After
      // `--colours=15` it takes the two words that follow; if the arguments run out, the count
      // below reports it.
      while (static_cast<int>(values.size()) < option->values && i + 1 < arguments.size())
        values.push_back(arguments[++i]);
    }
    // Too few values come from words or commas running short, too many only from commas.
    if (static_cast<int>(values.size()) != option->values) {
      err << "tiplib: " << option->name << " takes " << option->values << " values\n";
      return false;
    }
    // Stored under the full name, so commands look up `--wrap` even when `--wr` was typed. An
    // option given twice keeps its last values.
    line.options[option->name] = std::move(values);
  }
  return true;
}

int FinishOutput(TextOut& out, TextOut& err, int status) {
  if (out.Flush()) return status;
  // An error of 0 leaves the message without a reason.
  const int error = out.Error();
  err << "tiplib: cannot write the output"
      << (error ? std::string(": ") + std::strerror(error) : "") << "\n";
  return tiplib_exit::kBadInput;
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
  // Names must match exactly; unlike options, subcommands cannot be shortened.
  const auto found = Commands().find(arguments[0]);
  if (found == Commands().end()) {
    err << "tiplib: unknown command " << SafeText(arguments[0]) << "\n";
    WriteHelp(err);
    return tiplib_exit::kUsage;
  }
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  // Looked for before parsing, so help is shown even when other arguments are wrong. The search
  // stops at `--`, after which `--help` is an ordinary positional word.
  for (const std::string& argument : rest) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      out << "usage: " << found->second.usage << "\n\n" << found->second.help;
      return FinishOutput(out, err, tiplib_exit::kDone);
    }
  }
  CommandLine line;
  if (!ParseCommandLine(rest, found->second.options, line, err)) {
    err << "usage: " << found->second.usage << "\n";
    return tiplib_exit::kUsage;
  }
  // The subcommand runs to its end before FinishOutput flushes, so the flush covers all it wrote,
  // and a failed flush replaces whatever status it returned.
  return FinishOutput(out, err, found->second.run(line, out, err));
}

}  // namespace tipview

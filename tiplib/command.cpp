#include "command.h"

#include <algorithm>

#include "ascii.h"
#include "error_words.h"
#include "safe_text.h"

namespace tipview {

// How many single-character edits make `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The option a long `word` names: itself, or the one long option it is a prefix of; kNone,
// with a message, where it names none or several.
std::size_t FindLongOption(std::string_view word, const std::vector<OptionName>& options,
                           TextOut& err) {
  std::vector<std::size_t> prefixed;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (word == options[i].name) return i;
    if (word.size() > 2 && std::string_view(options[i].name).starts_with(word))
      prefixed.push_back(i);
  }
  if (prefixed.size() == 1) return prefixed[0];
  err << "tiplib: " << (prefixed.empty() ? "unknown" : "ambiguous") << " option " << SafeText(word);
  const OptionName* nearest = nullptr;
  std::size_t best = 3;  // at most two edits away to be worth a suggestion
  for (const OptionName& option : options)
    if (const std::size_t distance = EditDistance(word, option.name); distance < best) {
      best = distance;
      nearest = &option;
    }
  if (!prefixed.empty()) {
    err << " (";
    for (std::size_t i = 0; i < prefixed.size(); ++i)
      err << (i ? ", " : "") << options[prefixed[i]].name;
    err << "?)";
  } else if (nearest != nullptr) {
    err << " (did you mean " << nearest->name << "?)";
  }
  err << "\n";
  return kNone;
}

// The option whose short form is `-letter`; kNone, with a message, where there is none.
std::size_t FindShortOption(std::string_view word, const std::vector<OptionName>& options,
                            TextOut& err) {
  for (std::size_t i = 0; i < options.size(); ++i)
    if (options[i].letter != 0 && options[i].letter == word[1]) return i;
  err << "tiplib: unknown option " << SafeText(word) << "\n";
  return kNone;
}

// The values of an option of several given as one word: split at its commas.
std::vector<std::string> SplitAtCommas(const std::string& joined) {
  std::vector<std::string> values;
  for (std::size_t start = 0;;) {
    const std::size_t comma = joined.find(',', start);
    values.push_back(joined.substr(start, comma - start));
    if (comma == std::string::npos) return values;
    start = comma + 1;
  }
}

}  // namespace

std::string TooMany(const std::vector<std::string>& positional, std::size_t expected) {
  return "one argument too many: " + GivenWord(positional[expected]);
}

std::string GivenWord(std::string_view word) {
  return SafeText(ShellWord(word));
}

std::optional<long> NumberArgument(std::string_view text, long least, long most) {
  return DecimalNumber(text, least, most);
}

int Call::Refuse(std::string_view why) const {
  err << "tiplib: " << why << "\n"
      << "usage: " << usage << "\n";
  return tiplib_exit::kUsage;
}

int Call::Fail(const Failure& failure) const {
  return TellFailure(failure, err);
}

int TellFailure(const Failure& failure, TextOut& err) {
  err << "tiplib: " << SafeText(failure.what) << "\n";
  return tiplib_exit::kBadInput;
}

bool ParseCommandLine(const std::vector<std::string>& arguments,
                      const std::vector<OptionName>& options,
                      const std::function<void(std::size_t, std::vector<std::string>&&)>& store,
                      std::vector<std::string>& positional, TextOut& err) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      positional.insert(positional.end(), arguments.begin() + static_cast<long>(i) + 1,
                        arguments.end());
      return true;
    }
    if (argument.size() < 2 || argument[0] != '-') {
      positional.push_back(argument);
      continue;
    }
    const bool is_long = argument.starts_with("--");
    // What follows the option's name in its own word: after `=` of a long one, after the
    // letter of a short one.
    std::optional<std::string> attached;
    std::size_t which = kNone;
    std::string written;  // the option as the user wrote it, for messages
    if (is_long) {
      const std::size_t equals = argument.find('=');
      written = argument.substr(0, equals);
      if (equals != std::string::npos) attached = argument.substr(equals + 1);
      which = FindLongOption(written, options, err);
    } else {
      written = argument.substr(0, 2);
      which = FindShortOption(argument, options, err);
      if (which != kNone && argument.size() > 2) {
        if (options[which].values == 0) {
          err << "tiplib: unknown option " << SafeText(argument) << "\n";
          return false;
        }
        attached = argument.substr(2);
      }
    }
    if (which == kNone) return false;
    const OptionName& option = options[which];
    if (is_long) written = option.name;
    std::vector<std::string> values;
    if (attached) {
      if (option.values == 0) {
        err << "tiplib: " << written << " takes no value\n";
        return false;
      }
      values.push_back(*attached);
    } else if (option.values > 0) {
      if (i + 1 == arguments.size()) {
        err << "tiplib: " << written << " needs a value\n";
        return false;
      }
      values.push_back(arguments[++i]);
    }
    // Several values, as one word separated by commas or as words of their own.
    if (option.values > 1 && values[0].find(',') != std::string::npos) {
      values = SplitAtCommas(values[0]);
    } else {
      while (static_cast<int>(values.size()) < option.values && i + 1 < arguments.size())
        values.push_back(arguments[++i]);
    }
    if (static_cast<int>(values.size()) != option.values) {
      err << "tiplib: " << written << " takes " << option.values << " values\n";
      return false;
    }
    store(which, std::move(values));
  }
  return true;
}

int FinishOutput(TextOut& out, TextOut& err, int status) {
  if (out.Flush()) return status;
  const int error = out.Error();
  err << "tiplib: cannot write the output"
      << (error ? std::string(": ") + SystemErrorInWords(error) : "") << "\n";
  return tiplib_exit::kBadInput;
}

namespace {

// An option as the help names it: its short form first where it has one, then its long
// form, each with the names of its values.
std::string HelpForm(const DeclaredOption& option) {
  const std::string values =
      *option.shown.values ? std::string(" ") + option.shown.values : std::string();
  std::string form;
  if (option.name.letter != 0) form = std::string("-") + option.name.letter + values + ", ";
  return form + option.name.name + values;
}

}  // namespace

std::string UsageLine(std::string_view name, const CommandText& text,
                      const std::vector<DeclaredOption>& options) {
  std::string usage = "tiplib " + std::string(name);
  if (*text.operands) usage += std::string(" ") + text.operands;
  bool in_choice = false;
  for (const DeclaredOption& option : options) {
    const std::string values =
        *option.shown.values ? std::string(" ") + option.shown.values : std::string();
    usage += in_choice ? "|" : " [";
    usage += option.name.letter != 0 ? std::string("-") + option.name.letter : option.name.name;
    usage += values;
    in_choice = option.shown.or_next;
    if (!in_choice) usage += "]";
  }
  return usage;
}

std::string HelpText(const CommandText& text, const std::vector<DeclaredOption>& options) {
  std::size_t column = 0;
  for (const DeclaredOption& option : options) column = std::max(column, HelpForm(option).size());
  std::string help = text.about;
  for (const DeclaredOption& option : options) {
    const std::string form = HelpForm(option);
    help += "  " + form + std::string(column - form.size() + 2, ' ');
    // Each further line of its words starts in the same column.
    for (const char c : std::string_view(option.shown.help)) {
      help += c;
      if (c == '\n') help += std::string(column + 4, ' ');
    }
    help += '\n';
  }
  return help + text.after;
}

}  // namespace tipview

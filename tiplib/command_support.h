#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tipview {

// Exit codes of tiplib.
namespace tiplib_exit {
constexpr int kDone = 0;
constexpr int kBadInput = 1;  // an error in the input or the output, or findings of check
constexpr int kUsage = 2;
}  // namespace tiplib_exit

// Splits arguments into positional ones and the flags given; an unknown flag is an error.
// A lone "-" is positional: standard input or output.
bool SplitArguments(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& flags, const std::vector<std::string>& valued,
                    std::vector<std::string>& positional, std::map<std::string, std::string>& given,
                    std::ostream& err);

// `status`, unless the data written to `out` did not all arrive (a full disk, a closed
// file): then a message and 1.
int FinishOutput(std::ostream& out, std::ostream& err, int status);

// The subcommands. Data goes to `out`, messages to `err`.
int Build(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int List(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int Show(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int Check(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int Extract(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int Init(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int SettingsCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);

// Where the viewer looks for its files: TIPVIEW_DIR when set and not empty, else ".".
std::string DefaultDirectory();

}  // namespace tipview

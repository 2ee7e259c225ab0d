#pragma once

#include <string>
#include <vector>

#include "command.h"
#include "text_out.h"

namespace tipview {

// Runs tiplib with its arguments (without the program name). Data goes to `out`, messages
// to `err`.
int RunTiplib(const std::vector<std::string>& arguments, TextOut& out, TextOut& err);

// The commands, each declared in the file that does its work.
const Command& BuildCommand();
const Command& ListCommand();
const Command& ShowCommand();
const Command& CheckCommand();
const Command& ExtractCommand();
const Command& InitCommand();
const Command& SettingsCommand();
const Command& DueCommand();
// Every command, in the order help lists them.
const std::vector<const Command*>& Commands();

}  // namespace tipview

#pragma once

#include <string>
#include <string_view>

#include "cp437.h"

// The terminal's description, looked up in the terminfo database. The only file that
// touches terminfo is terminfo.cpp.
namespace tipview::terminfo {

// Loads the description of the terminal `term` for the terminal on `fd`. False where the
// name is unknown or the terminal cannot place the cursor; then nothing is loaded.
bool Load(const char* term, int fd);

// A string capability, or nullptr where the terminal lacks it.
const char* StringCapability(const char* name);
int NumberCapability(const char* name);  // -1 where absent
bool FlagCapability(const char* name);
// A control string without the padding delays ("$<5>") terminfo writes into some: they are
// for terminals of long ago, and would show on today's. Touches no terminfo.
std::string WithoutPadding(std::string_view control);
// A control string with its parameters filled in, without the padding delays ("$<5>") that
// terminfo notes for slow terminals of old, which would otherwise show as text.
std::string Filled(const char* control, int first = 0, int second = 0);
// A control string as it goes to the terminal; empty where the terminal lacks it.
std::string Plain(const char* name);
// The terminal's line-drawing character for a box piece (from its `acsc` pairs), or 0
// where it has none.
char LineDrawingChar(BoxPiece piece);

}  // namespace tipview::terminfo

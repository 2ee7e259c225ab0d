#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tip_source.h"

namespace tipview {

// The 648-byte record of a tip: eight length bytes, each followed by 80 character bytes.
std::string EncodeTipRecord(const SourceTip& tip);

// The bytes of a file, or an error text in `error`.
std::string ReadWholeFile(const std::string& path, std::string& error);

}  // namespace tipview

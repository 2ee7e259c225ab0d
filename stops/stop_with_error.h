#pragma once

#include <cstdint>
#include <string>

#include "failure.h"
#include "run_stops.h"

namespace tipview {

// "Runtime error NNN at XXXX:XXXX." and a carriage return and line feed.
std::string RunStoppedMessage(const RunStopped& stop);

// The run ends: `explanation` says in plain words what failed and what to do.
[[noreturn]] void StopWithError(int error_number, std::uint32_t location_code,
                                std::string explanation);
// The run ends where `failure` failed; its step is the location code. Nothing where none.
void StopOnFailure(Failure failure);

}  // namespace tipview

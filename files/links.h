#pragma once

#include <string>

namespace tipview {

// Follows the symbolic links that lead from `path` to a file, each only when it belongs to
// the running user or to root, so that nobody can point the program at a file of another
// user's choosing. Returns 0 and the path reached (which need not exist), or the error
// number: 5 for a link of someone else's.
int ResolveLinks(const std::string& path, std::string& resolved);

}  // namespace tipview

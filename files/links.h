#pragma once

#include <string>

namespace tipview {

// Follows the symbolic links that lead from `path` to a file, each only when it belongs to
// the running user or to root, so that nobody can point the program at a file of another
// user's choosing. Returns 0 and the path reached (which need not exist), or the errno of
// what stopped the walk: EACCES for a link of someone else's (`foreign` then set, where
// given), ELOOP for more links in a row than the kernel follows, else the failed call's own.
int ResolveLinks(const std::string& path, std::string& resolved, bool* foreign = nullptr);

}  // namespace tipview

#include "links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "paths.h"

namespace tipview {

namespace {

// More links in a row than this is a loop, as the kernel counts.
constexpr int kMostLinks = 40;

}  // namespace

int ResolveLinks(const std::string& path, std::string& resolved, bool* foreign) {
  if (foreign) *foreign = false;
  // The components still to walk, the next one last; the resolved part grows in `resolved`.
  std::vector<std::string> left;
  auto push_components = [&left](std::string_view text) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= text.size()) {
      const std::size_t slash = std::min(text.find('/', at), text.size());
      if (slash > at) parts.emplace_back(text.substr(at, slash - at));
      at = slash + 1;
    }
    left.insert(left.end(), parts.rbegin(), parts.rend());
  };
  // Short texts assigned as strings of their own: GCC 12 at -O3 warns of overlap for a
  // literal assigned to a string (its bug 105329).
  resolved = std::string(path.empty() || path.front() != '/' ? "" : "/");
  push_components(path);
  int hops = 0;
  bool missing = false;  // past a name that does not exist, nothing more is a link
  while (!left.empty()) {
    const std::string part = std::move(left.back());
    left.pop_back();
    if (part == ".") continue;
    std::string next = resolved;
    if (!next.empty() && next.back() != '/') next += '/';
    next += part;
    struct stat info;
    if (missing || part == ".." || lstat(next.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      missing = missing || (part != ".." && lstat(next.c_str(), &info) != 0);
      resolved = next;
      continue;
    }
    // A link on the way, the directories' own included, is followed only when it is the
    // running user's or root's: nobody else may point the program somewhere else.
    if (info.st_uid != geteuid() && info.st_uid != 0) {
      if (foreign) *foreign = true;
      return EACCES;
    }
    if (++hops > kMostLinks) return ELOOP;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(next.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    target.resize(static_cast<std::size_t>(length));
    if (target.front() == '/') resolved = std::string("/");
    push_components(target);
  }
  if (resolved.empty()) resolved = std::string(".");
  return 0;
}

}  // namespace tipview

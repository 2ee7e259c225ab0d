/*
 * Looks a name up by its exact spelling first, and reads the directory for other letter cases just
 * when that spelling does not exist.
 */
#include "lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "ascii.h"
#include "paths.h"

namespace tipview {

std::optional<std::string> FindFileName(const std::string& directory, std::string_view name,
                                        int* error) {
  int ignored = 0;
  int& failure = error ? *error : ignored;
  failure = 0;
  const std::string wanted(name);
  struct stat info;
  // lstat, so a symbolic link counts as found even when its target is missing.
  if (lstat(JoinPath(directory, wanted).c_str(), &info) == 0) return wanted;
  if (errno != ENOENT) {
    failure = errno;  // a directory that may not be searched hides every name
    return std::nullopt;
  }
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) {
    failure = errno;
    return std::nullopt;
  }
  std::optional<std::string> found;
  while (const dirent* entry = readdir(listing)) {
    if (!AsciiEqualIgnoringCase(entry->d_name, wanted.c_str())) continue;
    // readdir's order is arbitrary, so the smallest name in byte order is kept: "TIPPARAM" beats
    // "TipParam" whichever comes first.
    if (!found || *found > entry->d_name) found = entry->d_name;
  }
  closedir(listing);
  return found;
}

}  // namespace tipview

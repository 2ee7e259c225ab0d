/*
 * Finds a file by name regardless of letter case, scanning the directory only when the exact name
 * is absent.
 */
#include "lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "ascii.h"
#include "paths.h"

namespace tipview {

std::optional<std::string> FindFileName(const std::string& directory, std::string_view name) {
  const std::string wanted(name);
  struct stat info;
  // lstat, so that a dangling symbolic link still counts as present.
  if (lstat(JoinPath(directory, wanted).c_str(), &info) == 0) return wanted;
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(listing)) {
    if (!AsciiEqualIgnoringCase(entry->d_name, wanted.c_str())) continue;
    // readdir promises no order; keeping the smallest name makes the choice repeatable: TIPS.RAN
    // wins over tips.ran.
    if (!found || *found > entry->d_name) found = entry->d_name;
  }
  closedir(listing);
  return found;
}

}  // namespace tipview

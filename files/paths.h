#pragma once

#include <string>
#include <string_view>

namespace tipview {

// `name` in `directory`; the name alone for the current directory (empty or ".").
std::string JoinPath(const std::string& directory, std::string_view name);
// A directory as a person reads it: the current one by its full path.
std::string DisplayDirectory(const std::string& directory);
// A file as a person reads it: "tips.ran in /home/user".
std::string NameInDirectory(std::string_view name, const std::string& directory);
// Where the data files are: TIPVIEW_DIR when it is set and not empty, else the current
// directory (empty).
std::string DataDirectory();
// The same, the current directory written ".": a directory as a command names it.
std::string DataDirectoryOrCurrent();
// The directory part of a path: "." for a plain name.
std::string DirectoryOf(const std::string& path);

}  // namespace tipview

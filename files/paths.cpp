/*
 * Works on paths as plain text split at '/', where an empty directory and "." both mean the
 * current one; only the working directory and TIPVIEW_DIR are asked of the system.
 */
#include "paths.h"

#include <unistd.h>

#include <cstdlib>

namespace tipview {

std::string JoinPath(const std::string& directory, std::string_view name) {
  if (directory.empty() || directory == ".") return std::string(name);
  std::string path = directory;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string DisplayDirectory(const std::string& directory) {
  if (!directory.empty() && directory != ".") return directory;
  // With a null buffer and size 0, getcwd allocates the result, so it is copied before the free;
  // on failure free(nullptr) does nothing.
  char* current = getcwd(nullptr, 0);
  std::string shown = current ? current : "the current directory";
  free(current);
  return shown;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/a" gives "/", since an empty result would mean the current directory; "/a/b" gives "/a".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameInDirectory(std::string_view name, const std::string& directory) {
  return std::string(name) + " in " + DisplayDirectory(directory);
}

std::string DataDirectory() {
  const char* directory = std::getenv("TIPVIEW_DIR");
  return directory && *directory ? directory : "";
}

std::string DataDirectoryOrCurrent() {
  const std::string directory = DataDirectory();
  return directory.empty() ? "." : directory;
}

}  // namespace tipview

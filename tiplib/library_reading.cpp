/*
 * Opens the library that a command takes as its first word and reads records from it, turning
 * failures into messages and exit codes. A command calls OpenLibrary first and returns its status
 * when that is not 0; on 0 the reader stands at the first record. ReadRecord then takes records
 * one after another from that same reader. Text and strfile indexes are turned away with a tiplib
 * build command to run instead.
 */
#include "library_reading.h"

#include <sys/stat.h>

#include "safe_text.h"
#include "tip_library.h"

namespace tipview {

namespace {

// A name for the library built from the text file `path` that names no file there now, so
// that the command suggested works as given: tips.ran, else one made from its own name.
std::string LibraryNameFor(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot right after the last slash starts a hidden name, not an extension: in "a/.tips" the
  // slash is at 1 and the dot at 2, so the whole path stays the stem.
  const bool has_extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = path == "-" ? "tips" : has_extension ? path.substr(0, dot) : path;
  struct stat there;
  for (const std::string& name : {std::string(kTipFileName), stem + ".ran"})
    if (name != path && stat(name.c_str(), &there) != 0) return name;
  return stem + "-library.ran";
}

}  // namespace

std::string LibraryShown(const std::string& path) {
  return path == "-" ? "standard input" : SafeText(path);
}

int OpenLibrary(const Call& call, LibraryReader& library) {
  if (call.positional.empty()) return call.Refuse("no library given");
  const std::string& path = call.positional[0];
  const std::string name = LibraryShown(path);
  if (Failure failure = library.Open(path)) {
    failure.what = name + ": " + failure.what;
    return call.Fail(failure);
  }
  // Both tests only look at the buffered start of the file and consume nothing, so the first Next
  // still gives record 1.
  if (library.LooksLikeStrfileIndex()) {
    // The cookie file it indexes stands beside it, under its name without ".dat".
    const std::string cookies = path.ends_with(".dat") ? path.substr(0, path.size() - 4) : "";
    struct stat there;
    call.err << "tiplib: " << name << " is the index strfile makes of a cookie file, not a tip "
             << "library";
    if (!cookies.empty() && stat(cookies.c_str(), &there) == 0)
      call.err << "; make a library of the cookie file " << SafeText(cookies)
               << " with: tiplib build " << SafeText(ShellWord(cookies)) << " -o "
               << SafeText(ShellWord(LibraryNameFor(cookies))) << "\n";
    else
      call.err << "; make a library of the cookie file it indexes with: tiplib build FILE\n";
    return tiplib_exit::kBadInput;
  }
  if (library.LooksLikeText()) {
    call.err << "tiplib: " << name
             << " is text, not a tip library; make one of it with: tiplib build "
             << (path == "-" ? "-" : SafeText(ShellWord(path))) << " -o "
             << SafeText(ShellWord(LibraryNameFor(path))) << "\n";
    return tiplib_exit::kBadInput;
  }
  return 0;
}

// `index` serves the message alone and moves nothing: the caller reads in order from the first
// record or calls Seek before.
bool ReadRecord(LibraryReader& library, const std::string& path, std::size_t index,
                TipRecord& record, TextOut& err) {
  if (Failure failure = library.Next(record)) {
    failure.what = path + ": record " + std::to_string(index + 1) + ": " + failure.what;
    TellFailure(failure, err);
    return false;
  }
  return true;
}

}  // namespace tipview

// tiplib init: a settings file with the standard colours and, where there is none, the
// sample library.
#include <sys/stat.h>

#include <cerrno>

#include "commands.h"
#include "data_file.h"
#include "error_numbers.h"
#include "error_words.h"
#include "library_file.h"
#include "lookup.h"
#include "paths.h"
#include "safe_text.h"
#include "safe_write.h"
#include "sample_library.h"
#include "settings_file.h"
#include "signals_held.h"
#include "tip_library.h"
#include "tip_source.h"
#include "wording.h"

namespace tipview {

namespace {

// Makes `directory` where it is missing, with its parents, as mkdir -p does (modes by the
// umask), and says so; what failed, where it did.
Failure MakeDirectory(const std::string& directory, TextOut& err) {
  struct stat info;
  if (stat(directory.c_str(), &info) == 0)
    return S_ISDIR(info.st_mode)
               ? Failure{}
               : FailedCall(ENOTDIR, 0, directory + ": exists and is not a directory");
  for (std::size_t at = 1; at <= directory.size(); ++at) {
    if (at < directory.size() && directory[at] != '/') continue;
    const std::string part = directory.substr(0, at);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return FailedNow(directory);
  }
  err << "tiplib: made the directory " << SafeText(directory) << "\n";
  return {};
}

int Init(const NoOptions&, const Call& call) {
  const std::vector<std::string>& arguments = call.positional;
  TextOut& err = call.err;
  if (arguments.size() > 1) return call.Refuse(TooMany(arguments, 1));
  // A directory is what is made here: standard input ("-") is none.
  if (arguments.size() == 1 && arguments[0].starts_with("-"))
    return call.Refuse("no directory named " + SafeText(arguments[0]) +
                       " is made here (tiplib init ./" + SafeText(arguments[0]) + " makes one)");
  const std::string directory = arguments.empty() ? DataDirectoryOrCurrent() : arguments[0];
  if (const Failure failure = MakeDirectory(directory, err)) return call.Fail(failure);
  int status = tiplib_exit::kDone;
  bool told_unlocked = false;
  auto create = [&](const char* name, const std::string& bytes) {
    const std::string path = JoinPath(directory, name);
    if (const std::optional<std::string> found = FindFileName(directory, name)) {
      const std::string there_now = JoinPath(directory, *found);
      const std::string shown = SafeText(there_now);
      struct stat there;
      if (lstat(there_now.c_str(), &there) == 0 && !S_ISREG(there.st_mode) &&
          !S_ISLNK(there.st_mode)) {
        err << "tiplib: " << shown << " exists and is not a file ("
            << (S_ISDIR(there.st_mode) ? "a directory" : "a device, FIFO or socket")
            << "); move it out of the way and run tiplib init again\n";
        status = tiplib_exit::kBadInput;
        return;
      }
      // Kept only where the viewer can read it: a link to nothing, a loop, another user's
      // link or a file that may not be read would stop the viewer, so it is said as a fault.
      DataFile file;
      if (const Failure failure = DataFile::Open(directory, name, DataFile::Access::kRead, file)) {
        const std::string why =
            failure.number == error_number::kFileNotFound
                ? SafeText(NameInDirectory(name, directory)) + " is a link that leads nowhere"
                : SafeText(failure.what);
        err << "tiplib: " << why
            << "; left as it is (move it out of the way and run tiplib init again)\n";
        status = tiplib_exit::kBadInput;
        return;
      }
      err << "tiplib: " << shown << " exists; left as it is\n";
      return;
    }
    // Written beside under a name of its own and linked into place, so that a file that
    // appears meanwhile is never overwritten and nothing is left half written; a signal
    // meanwhile waits for it.
    bool unlocked = false;
    if (Failure failure = [&] {
          const SignalsHeld held;
          return ReplaceFile(path, bytes, ReplaceOptions{.only_if_absent = true}, {}, &unlocked);
        }()) {
      failure.what = path + ": " + failure.what;
      status = TellFailure(failure, err);
      return;
    }
    if (unlocked && !told_unlocked) err << NoLocksNote(SafeText(path));
    told_unlocked = told_unlocked || unlocked;
    err << "tiplib: wrote " << SafeText(path) << "\n";
  };
  create(kSettingsFileName, SettingsText(kStandardSettings));
  std::string library;
  for (const SourceTip& tip : ParseTipSource(SampleLibrarySource()).tips)
    library += EncodeTipRecord(tip);
  create(kTipFileName, library);
  return status;
}

}  // namespace

const Command& InitCommand() {
  static const Command command = DeclareCommand<NoOptions>(
      "init",
      {"[DIR]", std::string("Writes a tipparam settings file (tip 0, the standard colours) and, "
                            "where DIR has\nno tips.ran, the sample library, in DIR\n") +
                    kDirDefault + ", making DIR where it is missing.\n" +
                    "Never overwrites or removes a file.\n"},
      {}, Init);
  return command;
}

}  // namespace tipview

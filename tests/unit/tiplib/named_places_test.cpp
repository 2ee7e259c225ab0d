// Every place a user names a file to tiplib, against every kind of thing the name can stand
// for.
#include <gtest/gtest.h>

#include <string>

#include "commands.h"
#include "file_kinds.h"
#include "test_support.h"
#include "tiplib_run.h"

namespace tipview::testing {
namespace {

const std::string kGoodSettings = "0\r\n15\r\n14\r\n1\r\n";
const std::string kGoodLibrary = Library({"a tip", "another tip"});

PlaceRun TiplibRun(const std::vector<std::string>& arguments) {
  const TiplibOutput output = Tiplib(arguments);
  return {output.status, output.err + output.out};
}

// A library named to a command that reads it: read only where it is a library file.
TEST(NamedPlaces, ALibraryToRead) {
  for (const char* command : {"list", "show", "check", "extract"}) {
    NamedPlace place{.what = std::string("the library of ") + command,
                     .file = "it",
                     .good = kGoodLibrary,
                     .run = [command](const std::string& dir) {
                       std::vector<std::string> arguments = {command, dir + "/it"};
                       if (std::string(command) == "show") arguments.push_back("1");
                       return TiplibRun(arguments);
                     }};
    place.fine = {"a regular file", "another user's link to a good file"};
    // An empty library lists no tip and extracts none; check and show find nothing to take.
    if (std::string(command) == "list" || std::string(command) == "extract")
      place.fine.insert("an empty file");
    ExpectEveryKindAnswered(place);
  }
}

// A source of `build`: anything that can be read through to its end.
TEST(NamedPlaces, ASourceToBuildFrom) {
  ExpectEveryKindAnswered(
      {.what = "the source of build",
       .file = "it",
       .good = "a tip\n\nanother tip\n",
       .run =
           [](const std::string& dir) {
             return TiplibRun({"build", dir + "/it", "-o", "/dev/null"});
           },
       .fine = {"a regular file", "another user's link to a good file"},
       .waits = {"a FIFO with no one at its other end", "a FIFO with someone at its other end"}});
}

// The library `build` writes: a file of its own, made anew, never written through a link
// another user could have planted or into something that is no file.
TEST(NamedPlaces, ALibraryToWrite) {
  ExpectEveryKindAnswered(
      {.what = "the library build writes",
       .file = "out.ran",
       .good = kGoodLibrary,
       .run =
           [](const std::string& dir) {
             return TiplibRun({"build", "source.txt", "-o", dir + "/out.ran", "--replace"});
           },
       .prepare = [](const std::string&) { WriteFile("source.txt", "a tip\n"); },
       .fine = {"a regular file", "an empty file", "a dangling link",
                "a good file this user may not read", "a FIFO with someone at its other end",
                "a device"},
       .waits = {"a FIFO with no one at its other end"},
       .output = true});
}

// The settings `tiplib settings` reads and writes again.
TEST(NamedPlaces, SettingsToSetAgain) {
  ExpectEveryKindAnswered(
      {.what = "the settings of tiplib settings",
       .file = "tipparam",
       .good = kGoodSettings,
       .run =
           [](const std::string& dir) {
             return TiplibRun({"settings", dir, "--next", "2"});
           },
       .prepare = [](const std::string& dir) { WriteFile(dir + "/tips.ran", kGoodLibrary); },
       // What the viewer reads in an empty file (tip 1, colours 0) is what is kept.
       .fine = {"a regular file", "an empty file"},
       .output = true});
}

// The settings `tiplib init` makes where none stand, and keeps where they do.
TEST(NamedPlaces, TheSettingsInitMakes) {
  ExpectEveryKindAnswered(
      {.what = "the settings of tiplib init",
       .file = "tipparam",
       .good = kGoodSettings,
       .run =
           [](const std::string& dir) {
             return TiplibRun({"init", dir});
           },
       .prepare = [](const std::string& dir) { WriteFile(dir + "/tips.ran", kGoodLibrary); },
       .fine = {"a regular file", "an empty file"},
       .output = true});
}

// The mark of `tiplib due`: trouble with it is said, and a tip is due.
TEST(NamedPlaces, TheMarkOfDue) {
  ExpectEveryKindAnswered({.what = "the mark of due",
                           .file = "tipshown",
                           .good = "0\n",
                           .run =
                               [](const std::string& dir) {
                                 return TiplibRun({"due", dir});
                               },
                           .prepare =
                               [](const std::string& dir) {
                                 WriteFile(dir + "/tipparam", kGoodSettings);
                                 WriteFile(dir + "/tips.ran", kGoodLibrary);
                               },
                           .fine = {"a regular file", "an empty file",
                                    "another user's link to a good file", "a dangling link"},
                           .refused_status = 0,
                           .output = true});
}

}  // namespace
}  // namespace tipview::testing

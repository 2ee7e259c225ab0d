#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tipview::testing {

// What a program run for one place said and how it ended.
struct PlaceRun {
  int status = 0;
  std::string said;
};

// A place where a user names a file: a directory the program is given, and the file it finds
// or makes there.
struct NamedPlace {
  std::string what;  // for the failure messages: "the settings of tipview" and the like
  std::string file;  // the name the program looks for or writes in the directory
  std::string good;  // bytes of a file that serves there
  // Run in a child process, in the test's directory, as the user the kind says; `dir` is
  // the directory the file is in, as the command is given it.
  std::function<PlaceRun(const std::string& dir)> run;
  std::function<void(const std::string& dir)> prepare = [](const std::string&) {};
  std::set<std::string> fine = {};         // kinds the place uses as a file of its own
  std::set<std::string> waits = {};        // kinds it waits on, as cat does, until stopped
  std::optional<int> refused_status = {};  // the status of a refusal; none: any but 0
  bool output = false;                     // written to: a refused kind must stand as it was
};

// Every kind of thing a name can stand for: a regular file (the place's good bytes), an empty
// file, a directory, a FIFO with no one at its other end and with someone there, a socket, a
// device, a dangling link, a link loop, another user's link to a good file, a good file this
// user may not read, and a good file behind a directory this user may not search. Each kind
// is made in a fresh directory and the place run as the kind says; every kind must be answered
// within two seconds (but for those the place waits on as cat would): fine kinds with 0, every
// other one with the place's refusal, naming the file, and, where the place writes, leaving what
// stood there as it was.
void ExpectEveryKindAnswered(const NamedPlace& place);

}  // namespace tipview::testing

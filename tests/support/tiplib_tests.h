#pragma once

// What every test of tiplib starts from: the program run in this process, the files and
// libraries made for a test, and the headers of the units the tests call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands.h"
#include "cp437.h"
#include "cp437_text.h"
#include "library_file.h"
#include "sample_library.h"
#include "test_support.h"
#include "tip_layout.h"
#include "tip_source.h"
#include "tiplib_run.h"
#include "version.h"

namespace tipview::testing {
using Output = TiplibOutput;

// The command line as a test names it, each word in brackets so that blanks show.
inline std::string CommandLineShown(const std::vector<std::string>& arguments) {
  std::string shown = "tiplib";
  for (const std::string& word : arguments) shown += " [" + word + "]";
  return shown;
}

// Runs tiplib with `arguments` and expects it to end with `status` and to say `says`, in its
// output or its messages; what it printed, for the caller's further checks.
inline Output ExpectTiplib(const std::vector<std::string>& arguments, int status,
                           const std::string& says) {
  const Output output = Tiplib(arguments);
  const std::string name = CommandLineShown(arguments);
  EXPECT_EQ(output.status, status) << name << "\n" << output.out << output.err;
  EXPECT_NE((output.out + output.err).find(says), std::string::npos) << name << "\n"
                                                                     << output.out << output.err;
  return output;
}
}  // namespace tipview::testing

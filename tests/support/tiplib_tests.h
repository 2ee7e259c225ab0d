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
}  // namespace tipview::testing

#pragma once

// The file layer beneath the data files, in one include: error numbers and their words,
// paths, the case-blind lookup, the link walk, locks and the open data file.
#include "data_file.h"    // IWYU pragma: export
#include "error_words.h"  // IWYU pragma: export
#include "links.h"        // IWYU pragma: export
#include "locks.h"        // IWYU pragma: export
#include "lookup.h"       // IWYU pragma: export
#include "paths.h"        // IWYU pragma: export

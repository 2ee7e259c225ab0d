// The tip fetch on arbitrary library bytes and indexes: error 100 exactly when no whole record
// stands at the chosen position, and the lines read are the record's, at most 80 long.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scratch_directory.h"
#include "tip_library.h"

namespace {

// A directory of our own to run in, made once.
void EnterScratchDirectory() {
  static const ScratchDirectory directory("tip-fetch-fuzz");
  static const bool entered = chdir(directory.path().c_str()) == 0;
  if (!entered) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  EnterScratchDirectory();
  const bool random_mode = data[0] & 1;
  std::int16_t index = static_cast<std::int16_t>(data[1] | (data[2] << 8));
  const std::uint8_t* library = data + 3;
  const std::size_t length = size - 3;
  {
    const int fd = open("tips.ran", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, library, length) != static_cast<ssize_t>(length) || close(fd) != 0)
      std::abort();
  }
  tipview::TipLibraryState state;
  state.tip_file_name.Assign("tips.ran");
  state.random_seed = static_cast<std::uint32_t>(size) * 2654435761u;
  const std::int32_t count = static_cast<std::int32_t>(length / 648);

  // What the choice must give, worked out from the same seed.
  std::int16_t expected = index;
  std::uint32_t seed = state.random_seed;
  tipview::ChooseTip(count, random_mode, seed, expected);
  if (expected >= count && count > 0) std::abort();  // the choice wraps an index past the end

  tipview::TipLines lines;
  if (const tipview::Failure failure = tipview::FetchTip(state, random_mode, index, lines)) {
    if (failure.number != 100) std::abort();
    if (count > 0 && expected >= 0) std::abort();  // a whole record was there
    return 0;
  }
  if (count == 0 || expected < 0) std::abort();  // nothing to read, yet it read
  if (index != static_cast<std::int16_t>(expected + 1)) std::abort();
  const std::uint8_t* record = library + static_cast<std::size_t>(expected) * 648;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::uint8_t* stored = record + i * 81;
    const std::size_t want = stored[0] > 80 ? 80 : stored[0];
    if (lines[i].size() != want || std::memcmp(lines[i].View().data(), stored + 1, want) != 0)
      std::abort();
  }
  return 0;
}

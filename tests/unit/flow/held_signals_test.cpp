#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>

#include "failing_calls.h"
#include "settings_file.h"
#include "signals_held.h"
#include "stop_number.h"
#include "stopping_calls.h"
#include "test_support.h"

namespace tipview {
namespace {

using testing::LoadOrStop;
using testing::ReadFile;
using testing::SaveOrStop;
using testing::StopNumber;
using testing::TempDir;
using testing::WriteFile;
using namespace testing;

// The settings file's name in the current directory as the viewer finds it.
std::string Found() {
  std::string found;
  LoadOrStop("", found);
  return found;
}

// A signal that arrives while the save holds them waits, and ends a wait for a lock at once:
// the run is to end, with nothing written.
TEST(HeldSignals, ASignalHeldOffEndsAWaitForALock) {
  static std::atomic<int> g_handled{0};
  struct sigaction action = {}, previous = {};
  action.sa_handler = [](int) { ++g_handled; };
  sigaction(SIGTERM, &action, &previous);
  g_handled = 0;
  TempDir dir;
  WriteFile("tipparam", "1\r\n2\r\n3\r\n4\r\n");
  const int other = ::open("tipparam", O_RDWR);
  ASSERT_EQ(LockFile(other, false), 0);
  {
    const SignalsHeld held;
    EXPECT_FALSE(held.Pending());
    EXPECT_TRUE(held.Pause()()) << "nothing has arrived: go on waiting";
    raise(SIGTERM);
    EXPECT_EQ(g_handled, 0) << "held off";
    EXPECT_TRUE(held.Pending());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(
        StopNumber([&] {
          SaveOrStop(Settings{5, ColourSet{6, 7, 8}}, "", Found(), NoNewFiles(), held.Pause());
        }),
        EINTR);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  }
  EXPECT_EQ(g_handled, 1) << "acts once the hold ends";
  sigaction(SIGTERM, &previous, nullptr);
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n2\r\n3\r\n4\r\n");
  ::close(other);
}

}  // namespace
}  // namespace tipview

// Each interface that has a Linux-only form and a POSIX one: every case run through both,
// so that the form other systems get keeps the same promise as the one tested daily.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "input_wait.h"
#include "locks.h"
#include "signals.h"
#include "test_support.h"

namespace tipview {
namespace {

using testing::TempDir;
using testing::WriteFile;

struct LockForm {
  const char* name;
  int (*try_lock)(int fd, bool exclusive);
};
const LockForm kLockForms[] = {{"open-file-description locks", TryLockFileByOpenFile},
                               {"flock", TryLockFileByFlock}};

// A lock belongs to the open file: another open of the same file meets it, shared ones stand
// together, and closing some other descriptor of the file in the same process loses nothing.
TEST(PlatformForms, EachLockFormKeepsItsPromise) {
  for (const LockForm& form : kLockForms) {
    TempDir dir;
    WriteFile("tipparam", "0\r\n");
    auto open_it = [] { return open("tipparam", O_RDWR | O_CLOEXEC); };
    const int writer = open_it(), reader = open_it(), other = open_it();
    ASSERT_EQ(form.try_lock(writer, true), 0) << form.name;
    EXPECT_EQ(form.try_lock(reader, false), -1) << form.name;
    EXPECT_TRUE(errno == EWOULDBLOCK || errno == EAGAIN || errno == EACCES) << form.name;
    close(open_it());  // another descriptor of the file, closed: the lock stays
    EXPECT_EQ(form.try_lock(reader, false), -1) << form.name << ": lost by a close";
    close(writer);
    EXPECT_EQ(form.try_lock(reader, false), 0) << form.name;
    EXPECT_EQ(form.try_lock(other, false), 0) << form.name << ": shared locks stand together";
    EXPECT_EQ(form.try_lock(open_it(), true), -1) << form.name;
    close(reader);
    close(other);
  }
}

struct WaitForm {
  const char* name;
  int (*wait)(int fd, const timespec* timeout, const sigset_t* mask, bool* hung_up);
};
const WaitForm kWaitForms[] = {{"ppoll", WaitForInputByPpoll}, {"pselect", WaitForInputByPselect}};

void Recorded(int) {}

// The wait ends at input, at its time, at a hangup, and at once for a signal that the mask
// it waits with lets in, even one that was waiting when it began.
TEST(PlatformForms, EachInputWaitKeepsItsPromise) {
  struct sigaction action {};
  action.sa_handler = Recorded;
  struct sigaction before {};
  sigaction(SIGUSR1, &action, &before);
  sigset_t usr1, outside;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, &outside);
  sigset_t during = outside;
  sigdelset(&during, SIGUSR1);
  for (const WaitForm& form : kWaitForms) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const timespec short_wait{0, 10'000'000};
    bool hung_up = true;
    EXPECT_EQ(form.wait(ends[0], &short_wait, &during, &hung_up), 0) << form.name << ": time";
    ASSERT_EQ(write(ends[1], "k", 1), 1);
    EXPECT_GT(form.wait(ends[0], &short_wait, &during, &hung_up), 0) << form.name << ": input";
    EXPECT_FALSE(hung_up) << form.name;
    char byte;
    ASSERT_EQ(read(ends[0], &byte, 1), 1);
    raise(SIGUSR1);  // waiting, blocked, before the wait begins
    EXPECT_EQ(form.wait(ends[0], nullptr, &during, &hung_up), -1) << form.name << ": signal";
    EXPECT_EQ(errno, EINTR) << form.name;
    EXPECT_EQ(form.wait(-1, &short_wait, &during, &hung_up), 0) << form.name << ": no input";
    close(ends[1]);
    EXPECT_GT(form.wait(ends[0], &short_wait, &during, &hung_up), 0) << form.name << ": hangup";
    close(ends[0]);
  }
  sigprocmask(SIG_SETMASK, &outside, nullptr);
  sigaction(SIGUSR1, &before, nullptr);
}

// A SIGCONT that waits, blocked, is taken once; then there is none.
TEST(PlatformForms, EachWayOfTakingAPendingContinueKeepsItsPromise) {
  struct Form {
    const char* name;
    bool (*take)();
  };
  sigset_t continued, before;
  sigemptyset(&continued);
  sigaddset(&continued, SIGCONT);
  sigprocmask(SIG_BLOCK, &continued, &before);
  for (const Form form : {Form{"sigtimedwait", signals::TakePendingContinueByTimedWait},
                          Form{"sigpending", signals::TakePendingContinueByPending}}) {
    EXPECT_FALSE(form.take()) << form.name << ": none waits";
    raise(SIGCONT);
    EXPECT_TRUE(form.take()) << form.name;
    EXPECT_FALSE(form.take()) << form.name << ": taken once";
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace
}  // namespace tipview

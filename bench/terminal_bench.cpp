// The viewer on a pseudo-terminal of 80x25 (xterm-256color), timed from outside: start to
// the first animation step, start to the first prompt, key to the next prompt, ESC to exit,
// bytes written per page, peak memory and CPU time per page. Median and range over runs.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "test_support.h"
#include "vterm_session.h"

namespace {

using namespace tipview::testing;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Series {
  const char* name;
  const char* unit;
  double target;  // at most; 0 for none
  std::vector<double> values;
};

void Print(const Series& s) {
  std::vector<double> v = s.values;
  std::sort(v.begin(), v.end());
  const double median =
      v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  char target[32] = "";
  if (s.target > 0) std::snprintf(target, sizeof target, "%.1f", s.target);
  const char* verdict = s.target <= 0 ? "" : (median <= s.target ? "met" : "MISSED");
  std::printf("%-34s %10.2f %10.2f %10.2f %-5s %8s %s\n", s.name, median, v.front(), v.back(),
              s.unit, target, verdict);
}

// The first animation step has cleared the middle of the screen in the page's background.
bool FirstStepShown(VtermSession& session) {
  return session.CellAt(32, 12).background == 4;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 10;
  const std::string dump = argc > 2 ? std::filesystem::absolute(argv[2]).string() : "";
  constexpr int kPagesPerRun = 5;
  TempDir dir;
  WriteFile("tips.ran", Library(NumberedTips(50)));
  Series first_step{"start to first animation step", "ms", 3, {}};
  Series first_prompt{"start to first prompt", "ms", 0, {}};
  Series step_to_prompt{"first step to first prompt", "ms", 112, {}};
  Series next_prompt{"key to next prompt", "ms", 112, {}};
  Series esc_exit{"ESC to exit", "ms", 30, {}};
  Series first_bytes{"bytes for the first page", "B", 3500, {}};
  Series next_bytes{"bytes for a next page", "B", 3500, {}};
  Series memory{"peak resident memory", "MB", 3.6, {}};
  Series cpu{"CPU time per page", "ms", 0, {}};
  // What starting any program and seeing its output costs here, for scale.
  Series baseline{"start of /bin/echo to its output", "ms", 0, {}};
  for (int run = 0; run < runs; ++run) {
    VtermSession::Options echo;
    echo.program = "/bin/echo";
    echo.arguments = {"ready"};
    const auto start = Clock::now();
    VtermSession session(echo);
    if (!session.WaitForTextAnywhere("ready")) return 1;
    baseline.values.push_back(Milliseconds(Clock::now() - start));
    session.WaitExit();
  }

  for (int run = 0; run < runs; ++run) {
    WriteFile("tipparam", kStandardSettings);
    const auto start = Clock::now();
    VtermSession session(Viewer());
    if (!session.WaitUntil([&] { return FirstStepShown(session); })) return 1;
    const auto step = Clock::now();
    first_step.values.push_back(Milliseconds(step - start));
    if (!WaitForPage(session, 1)) return 1;
    first_prompt.values.push_back(Milliseconds(Clock::now() - start));
    step_to_prompt.values.push_back(Milliseconds(Clock::now() - step));
    first_bytes.values.push_back(static_cast<double>(session.Output().size()));
    // A second argument names a file for the first page's bytes, to see where they go.
    if (run == 0 && !dump.empty()) WriteFile(dump, session.Output());
    for (int page = 2; page <= kPagesPerRun; ++page) {
      const std::size_t before = session.Output().size();
      const auto sent = Clock::now();
      session.Send("x");
      if (!WaitForPage(session, page)) return 1;
      next_prompt.values.push_back(Milliseconds(Clock::now() - sent));
      next_bytes.values.push_back(static_cast<double>(session.Output().size() - before));
    }
    const auto sent = Clock::now();
    session.Send("\x1b");
    rusage usage{};
    int status = 0;
    // Reap it here to read its resource use; the session sees it gone.
    for (;;) {
      const pid_t r = wait4(session.pid(), &status, WNOHANG, &usage);
      if (r == session.pid()) break;
      session.WaitUntil([] { return false; }, std::chrono::milliseconds(1));
    }
    esc_exit.values.push_back(Milliseconds(Clock::now() - sent));
    memory.values.push_back(static_cast<double>(usage.ru_maxrss) / 1024.0);
    const double cpu_ms =
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    cpu.values.push_back(cpu_ms / kPagesPerRun);
    session.Forget();
  }
  std::printf("tipview on a pseudo-terminal, 80x25, TERM=xterm-256color, %d runs of %d pages\n",
              runs, kPagesPerRun);
  std::printf("%-34s %10s %10s %10s %-5s %8s\n", "measure", "median", "min", "max", "unit",
              "target");
  for (const Series* s : {&baseline, &first_step, &first_prompt, &step_to_prompt, &next_prompt,
                          &esc_exit, &first_bytes, &next_bytes, &memory, &cpu})
    Print(*s);
  std::printf("(the animation alone takes 110 ms: 11 steps of 10 ms)\n");
  return 0;
}

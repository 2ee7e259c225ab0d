// The viewer beside whiptail and beside a floor, in one run on an 80x25 pseudo-terminal:
// CPU time and peak memory per run. The viewer shows two pages and ends on ESC; whiptail
// shows a 60-word message box dismissed with Enter; the floor writes the viewer's own frames
// at the same steps and does nothing else.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "test_support.h"
#include "vterm_session.h"

namespace {

using namespace tipview::testing;
using Clock = std::chrono::steady_clock;

struct Measured {
  std::vector<double> cpu_ms, peak_mb, bytes;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Reads back what measured_run appended: CPU ms and peak KiB, one run a line.
void TakeMeasures(const std::string& file, Measured& into) {
  std::ifstream in(file);
  double cpu = 0, kib = 0;
  while (in >> cpu >> kib) {
    into.cpu_ms.push_back(cpu);
    into.peak_mb.push_back(kib / 1024.0);
  }
  std::filesystem::remove(file);
}

VtermSession::Options Measuring(const std::string& results, const std::string& program,
                                const std::vector<std::string>& arguments) {
  VtermSession::Options options;
  options.program = MEASURED_RUN;
  options.arguments = {results, program};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  return options;
}

// The viewer's frames as they reach the terminal, one write apart (the pauses keep them
// apart), as steps for the floor to replay: W for a write, P for a pause, K for a key.
std::string RecordSteps() {
  WriteFile("tipparam", kStandardSettings);
  VtermSession session(Viewer());
  std::string steps;
  std::size_t taken = 0;
  Clock::time_point last_growth{};
  auto record_until = [&](const std::function<bool()>& done) {
    while (!done()) {
      session.WaitUntil([] { return false; }, std::chrono::milliseconds(1));
      const std::string& out = session.Output();
      if (out.size() == taken) continue;
      const auto now = Clock::now();
      if (taken > 0 && now - last_growth > std::chrono::milliseconds(4)) steps += "P 10\n";
      steps += "W " + std::to_string(out.size() - taken) + "\n" + out.substr(taken);
      taken = out.size();
      last_growth = now;
    }
  };
  record_until([&] { return WaitForPage(session, 1, std::chrono::milliseconds(0)); });
  steps += "K\n";
  session.Send("x");
  last_growth = Clock::now();
  record_until([&] { return WaitForPage(session, 2, std::chrono::milliseconds(0)); });
  steps += "K\n";
  session.Send("\x1b");
  session.WaitExit();
  if (session.Output().size() > taken)
    steps += "W " + std::to_string(session.Output().size() - taken) + "\n" +
             session.Output().substr(taken);
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 20;
  TempDir dir;
  WriteFile("tips.ran", Library(NumberedTips(50)));
  WriteFile("floor.steps", RecordSteps());
  std::string words;
  for (int i = 0; i < 60; ++i) words += (i ? " word" : "word") + std::to_string(i);
  Measured viewer, whiptail, floor, whole_floor;
  // TIPVIEW_BENCH_ALSO="label=/path/to/tipview;..." runs other builds of the viewer in the
  // same rounds, to tell what a change saved.
  std::vector<std::pair<std::string, std::string>> others;
  if (const char* also = std::getenv("TIPVIEW_BENCH_ALSO")) {
    std::string list = also;
    for (std::size_t at = 0; at < list.size();) {
      const std::size_t end = std::min(list.find(';', at), list.size());
      const std::string item = list.substr(at, end - at);
      if (const std::size_t equals = item.find('='); equals != std::string::npos)
        others.emplace_back(item.substr(0, equals), item.substr(equals + 1));
      at = end + 1;
    }
  }
  std::vector<Measured> other_measures(others.size());
  for (int run = 0; run < runs; ++run) {
    WriteFile("tipparam", kStandardSettings);
    // The viewer and the floor alike: two pages, then ESC.
    auto two_pages = [](const VtermSession::Options& options, Measured& into) {
      VtermSession session(options);
      if (!WaitForPage(session, 1)) return false;
      session.Send("x");
      if (!WaitForPage(session, 2)) return false;
      session.Send("\x1b");
      session.WaitExit();
      into.bytes.push_back(static_cast<double>(session.Output().size()));
      return true;
    };
    if (!two_pages(Measuring("viewer.m", TIPVIEW_BINARY, {"-s"}), viewer)) return 1;
    if (!two_pages(Measuring("floor.m", FRAME_FLOOR, {"floor.steps"}), floor)) return 1;
    WriteFile("tipparam", kStandardSettings);
    if (!two_pages(Measuring("whole.m", FRAME_FLOOR, {"--whole", "floor.steps"}), whole_floor))
      return 1;
    for (std::size_t i = 0; i < others.size(); ++i) {
      WriteFile("tipparam", kStandardSettings);
      if (!two_pages(Measuring("other" + std::to_string(i) + ".m", others[i].second, {"-s"}),
                     other_measures[i]))
        return 1;
    }
    {
      VtermSession session(
          Measuring("whiptail.m", "/usr/bin/whiptail", {"--msgbox", words, "20", "60"}));
      if (!session.WaitForTextAnywhere("word59")) return 1;
      session.Send("\r");
      session.WaitExit();
      whiptail.bytes.push_back(static_cast<double>(session.Output().size()));
    }
  }
  TakeMeasures("viewer.m", viewer);
  TakeMeasures("floor.m", floor);
  TakeMeasures("whiptail.m", whiptail);
  TakeMeasures("whole.m", whole_floor);
  for (std::size_t i = 0; i < others.size(); ++i)
    TakeMeasures("other" + std::to_string(i) + ".m", other_measures[i]);
  std::printf("side by side, %d runs each, 80x25, TERM=xterm-256color (medians)\n", runs);
  std::printf("%-44s %10s %10s %8s\n", "", "CPU ms", "peak MB", "bytes");
  auto row = [](const char* name, const Measured& m) {
    std::printf("%-44s %10.2f %10.2f %8.0f\n", name, Median(m.cpu_ms), Median(m.peak_mb),
                Median(m.bytes));
  };
  row("tipview -s, two pages, ESC", viewer);
  row("whiptail --msgbox, 60 words, Enter", whiptail);
  row("floor: the viewer's frames at its steps", floor);
  row("floor: and setupterm, settings, records, save", whole_floor);
  for (std::size_t i = 0; i < others.size(); ++i)
    row(("tipview -s: " + others[i].first).c_str(), other_measures[i]);
  const double cpu = Median(viewer.cpu_ms);
  const double against_whiptail = cpu / Median(whiptail.cpu_ms);
  const double against_floor = cpu / Median(whole_floor.cpu_ms);
  const double peak_over_kib = (Median(viewer.peak_mb) - Median(whole_floor.peak_mb)) * 1024;
  auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
  std::printf(
      "viewer CPU %.2fx whiptail's (at most 1.0x: %s), %.2fx the whole floor's "
      "(at most 1.1x: %s)\n",
      against_whiptail, verdict(against_whiptail <= 1.0), against_floor,
      verdict(against_floor <= 1.1));
  std::printf("viewer peak %+.0f KiB over the whole floor's (at most +100 KiB: %s)\n",
              peak_over_kib, verdict(peak_over_kib <= 100));
  return 0;
}

// tiplib on sources as people have them, timed and measured from outside, each command beside
// a floor program that does only the least work the command must (tiplib_floor): build on a
// generated cookie file (tabs, typographic quotes and dashes, a BOM, CR LF, long paragraphs,
// tips that do not fit), list, check and extract on a library of 32767 short cookies, the
// start-up, and the peak memory of every command.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Run {
  double seconds = 0;
  double cpu_seconds = 0;  // user and system time
  double peak_mb = 0;
  int status = -1;
};

// Runs tiplib with these arguments, its output thrown away.
Run Tiplib(const std::vector<std::string>& arguments, const char* program = TIPLIB_BINARY) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
  }
  Run run;
  rusage usage{};
  wait4(pid, &run.status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  run.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return run;
}

// A cookie file of about `bytes` bytes, as found on real machines; or of `tips` tips of one to
// four lines each, every one of which fits a page. `latin1`: words of Latin-1 in place of the
// typographic ones, written in Latin-1 where `latin1_bytes`, else in UTF-8.
std::string CookieSource(std::size_t bytes, unsigned seed, std::size_t tips = 0,
                         bool latin1 = false, bool latin1_bytes = false) {
  std::mt19937 random(seed);
  // Mostly plain words, one in about sixteen typographic, as text pasted from the web is.
  const char* words[] = {"the",
                         "system",
                         "of",
                         "a",
                         "program",
                         "is",
                         "never",
                         "quite",
                         "finished",
                         "file",
                         "terminal",
                         "user",
                         "computer",
                         "wisdom",
                         "always",
                         "remember",
                         "that",
                         "nothing",
                         "you",
                         "will",
                         "find",
                         "every",
                         "bug",
                         "before",
                         "lunch",
                         "today",
                         "in",
                         "your",
                         "own",
                         "code",
                         "but",
                         "not",
                         "theirs",
                         "when",
                         "it",
                         "works",
                         "don't",
                         "touch",
                         "ever",
                         "again",
                         "because",
                         "why",
                         "people",
                         "love",
                         "simple",
                         "things",
                         "and",
                         "hate",
                         "\xE2\x80\x9Cquoted\xE2\x80\x9D",
                         "it\xE2\x80\x99s",
                         "\xE2\x80\x94",
                         "and\xE2\x80\xA6"};
  if (latin1) {
    const char* accented[] = {"caf\xE9", "na\xEFve", "\xE0 la", "se\xF1or"};
    const char* accented_utf8[] = {"caf\xC3\xA9", "na\xC3\xAFve", "\xC3\xA0 la", "se\xC3\xB1or"};
    const std::size_t count = sizeof words / sizeof *words;
    for (std::size_t i = 0; i < 4; ++i)
      words[count - 4 + i] = latin1_bytes ? accented[i] : accented_utf8[i];
  }
  std::string text = latin1 ? "" : "\xEF\xBB\xBF";
  for (std::size_t made = 0; tips > 0 ? made < tips : text.size() < bytes; ++made) {
    const int kind = tips > 0 ? 0 : static_cast<int>(random() % 10);
    const int lines =
        kind < 7 ? 1 + static_cast<int>(random() % 4) : 6 + static_cast<int>(random() % 8);
    for (int l = 0; l < lines; ++l) {
      std::string line = kind == 9 ? "\t" : "";
      const int count = kind == 8 ? 25 : 5 + static_cast<int>(random() % 8);
      for (int w = 0; w < count; ++w) {
        if (w) line += ' ';
        line += words[random() % (sizeof words / sizeof *words)];
      }
      text += line + "\r\n";
    }
    if (random() % 3 == 0) text += "\t\t-- Someone Famous\r\n";
    text += "%\r\n";
  }
  return text;
}

void Print(const char* name, double value, const char* unit, double target, bool at_least) {
  const bool met = at_least ? value >= target : value <= target;
  std::printf("%-44s %10.2f %-5s %8.1f %s\n", name, value, unit, target, met ? "met" : "MISSED");
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A command and its floor, run in turn `rounds` times so that both see the same machine:
// the medians of their CPU and wall times, and the ratios against the targets.
void BesideTheFloor(const char* name, const std::vector<std::string>& command,
                    const std::vector<std::string>& floor, double cpu_target, double wall_target,
                    double peak_target, int rounds = 11) {
  std::vector<double> cpu, wall, floor_cpu, floor_wall, peak, floor_peak;
  int status = 0;
  for (int i = 0; i < rounds; ++i) {
    const Run run = Tiplib(command);
    const Run least = Tiplib(floor, TIPLIB_FLOOR);
    status |= run.status;
    cpu.push_back(run.cpu_seconds * 1e3);
    wall.push_back(run.seconds * 1e3);
    floor_cpu.push_back(least.cpu_seconds * 1e3);
    floor_wall.push_back(least.seconds * 1e3);
    peak.push_back(run.peak_mb);
    floor_peak.push_back(least.peak_mb);
  }
  if (status != 0) std::printf("(%s failed: status %d)\n", name, status);
  const double cpu_ratio = Median(cpu) / Median(floor_cpu);
  const double wall_ratio = Median(wall) / Median(floor_wall);
  std::printf("%-16s %7.1f ms CPU %7.1f ms wall | floor %7.1f ms CPU %7.1f ms wall | ", name,
              Median(cpu), Median(wall), Median(floor_cpu), Median(floor_wall));
  std::printf("CPU %.2fx (at most %.2gx: %s)", cpu_ratio, cpu_target,
              cpu_ratio <= cpu_target ? "met" : "MISSED");
  if (wall_target > 0)
    std::printf(", wall %.2fx (at most %.2gx: %s)", wall_ratio, wall_target,
                wall_ratio <= wall_target ? "met" : "MISSED");
  const double peak_ratio = Median(peak) / Median(floor_peak);
  std::printf(", peak %.2f MB %.2fx (at most %.3gx: %s)\n", Median(peak), peak_ratio, peak_target,
              peak_ratio <= peak_target ? "met" : "MISSED");
}

// The same text built from Latin-1 through --from beside its plain build from UTF-8: the
// conversion streams, so it costs little CPU and no memory.
void BesideTheBuild(int rounds = 11) {
  std::vector<double> cpu, plain_cpu, peak, plain_peak;
  for (int i = 0; i < rounds; ++i) {
    const Run from =
        Tiplib({"build", "latin1.txt", "--from", "latin1", "-o", "l.ran", "--wrap", "--skip"});
    const Run plain = Tiplib({"build", "accented.txt", "-o", "a.ran", "--wrap", "--skip"});
    cpu.push_back(from.cpu_seconds * 1e3);
    plain_cpu.push_back(plain.cpu_seconds * 1e3);
    peak.push_back(from.peak_mb);
    plain_peak.push_back(plain.peak_mb);
  }
  const double cpu_ratio = Median(cpu) / Median(plain_cpu);
  const double peak_ratio = Median(peak) / Median(plain_peak);
  std::printf(
      "%-16s %7.1f ms CPU | plain build %7.1f ms CPU | CPU %.2fx (at most 1.3x: %s), "
      "peak %.2f MB %.2fx the plain build's (at most 1.05x: %s)\n",
      "build --from", Median(cpu), Median(plain_cpu), cpu_ratio,
      cpu_ratio <= 1.3 ? "met" : "MISSED", Median(peak), peak_ratio,
      peak_ratio <= 1.05 ? "met" : "MISSED");
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tiplib-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  // The sources are made in a child of their own: a child's peak memory counts the pages it
  // started with, so this process stays small.
  std::fflush(stdout);
  if (const pid_t maker = fork(); maker == 0) {
    std::ofstream("cookies.txt", std::ios::binary) << CookieSource(6 << 20, 1);
    std::ofstream("large.txt", std::ios::binary) << CookieSource(60 << 20, 2);
    std::ofstream("full.txt", std::ios::binary) << CookieSource(0, 3, 32767);
    std::ofstream("accented.txt", std::ios::binary) << CookieSource(6 << 20, 4, 0, true);
    std::ofstream("latin1.txt", std::ios::binary) << CookieSource(6 << 20, 4, 0, true, true);
    // Problems without end: tips of 256 lines of 4,000 bells each, 1 MB and 100 MB of them.
    const std::string bells = std::string(4000, '\a') + "\n";
    std::string tip;
    for (int line = 0; line < 256; ++line) tip += bells;
    tip += "%\n";
    std::ofstream("bells-1.txt", std::ios::binary) << tip;
    std::ofstream many("bells-100.txt", std::ios::binary);
    for (int i = 0; i < 100; ++i) many << tip;
    _exit(0);
  } else {
    waitpid(maker, nullptr, 0);
  }
  Tiplib({"build", "full.txt", "-o", "full.ran", "--wrap"});
  const double source_mb = static_cast<double>(fs::file_size("cookies.txt")) / 1e6;
  std::printf(
      "tiplib beside its floor, medians of 11 runs in turn: build --wrap --skip of a %.1f MB "
      "cookie file, the others on a library of %ju records\n",
      source_mb, static_cast<std::uintmax_t>(fs::file_size("full.ran") / 648));
  // The wall time of a build includes flushing the library to the disk, which both wait for.
  BesideTheFloor("build", {"build", "cookies.txt", "-o", "cookies.ran", "--wrap", "--skip"},
                 {"build", "cookies.txt", "floor.ran"}, 1.15, 1.2, 1.3);
  for (const char* command : {"list", "check", "extract"})
    BesideTheFloor(command, {command, "full.ran"}, {command, "full.ran"}, 2.0, 0,
                   command[0] == 'c' ? 1.3 : 1.15);
  BesideTheBuild();

  std::printf("%-44s %10s %-5s %8s\n", "measure", "value", "unit", "target");
  // Start-up beside the floor's, in turn: the floor started with nothing to do.
  std::vector<double> starts, floor_starts;
  for (int i = 0; i < 51; ++i) {
    starts.push_back(Tiplib({"--version"}).seconds * 1e3);
    floor_starts.push_back(Tiplib({}, TIPLIB_FLOOR).seconds * 1e3);
  }
  Print("start-up: tiplib --version (wall)", Median(starts), "ms", Median(floor_starts) + 0.2,
        false);
  std::printf("%-44s %10.2f %-5s\n", "start-up: the floor (wall)", Median(floor_starts), "ms");
  std::printf("%-44s %10.2f %-5s (what any program started from here begins with)\n",
              "peak memory: /bin/true", Tiplib({}, "/bin/true").peak_mb, "MB");
  const std::vector<std::pair<const char*, std::vector<std::string>>> commands = {
      {"peak memory: build (6 MB source)",
       {"build", "cookies.txt", "-o", "x.ran", "--wrap", "--skip"}},
      {"peak memory: build (60 MB source)",
       {"build", "large.txt", "-o", "y.ran", "--wrap", "--skip"}},
      {"peak memory: build to standard output", {"build", "full.txt", "-o", "-", "--wrap"}},
      {"peak memory: build --all-problems (1 MB)",
       {"build", "bells-1.txt", "-o", "z.ran", "--all-problems"}},
      {"peak memory: build --all-problems (100 MB)",
       {"build", "bells-100.txt", "-o", "z.ran", "--all-problems"}},
      {"peak memory: list (32767 records)", {"list", "full.ran"}},
      {"peak memory: check (32767 records)", {"check", "full.ran"}},
      {"peak memory: extract (32767 records)", {"extract", "full.ran"}},
      {"peak memory: show --page", {"show", "full.ran", "32767", "--page"}},
      {"peak memory: settings", {"settings", "."}},
      {"peak memory: init", {"init", "."}},
  };
  for (const auto& [name, arguments] : commands)
    Print(name, Tiplib(arguments).peak_mb, "MB", 4, false);
  fs::current_path("/");
  // TIPLIB_BENCH_KEEP keeps the sources, to look at or to profile a build on.
  if (std::getenv("TIPLIB_BENCH_KEEP") == nullptr)
    fs::remove_all(dir);
  else
    std::printf("sources kept in %s\n", dir.c_str());
  return 0;
}

// tiplib on sources as people have them, timed and measured from outside: build speed on a
// generated cookie file (tabs, typographic quotes and dashes, a BOM, CR LF, long paragraphs,
// tips that do not fit), and the peak memory of every command, on a 32767-record library and
// on a large source.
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

// A cookie file of about `bytes` bytes, as found on real machines.
std::string CookieSource(std::size_t bytes, unsigned seed) {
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
  std::string text = "\xEF\xBB\xBF";
  while (text.size() < bytes) {
    const int kind = static_cast<int>(random() % 10);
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
    std::ofstream full("full.txt", std::ios::binary);
    for (int i = 0; i < 32767; ++i) full << "tip number " << i << " of the full library\n%\n";
    _exit(0);
  } else {
    waitpid(maker, nullptr, 0);
  }
  const double source_mb = static_cast<double>(fs::file_size("cookies.txt")) / 1e6;
  std::printf("tiplib on a generated cookie file of %.1f MB, median of 5 builds\n", source_mb);
  std::printf("%-44s %10s %-5s %8s\n", "measure", "value", "unit", "target");
  std::vector<double> times, cpu_times;
  Run build;
  for (int i = 0; i < 5; ++i) {
    build = Tiplib({"build", "cookies.txt", "-o", "cookies.ran", "--wrap", "--skip"});
    times.push_back(build.seconds);
    cpu_times.push_back(build.cpu_seconds);
  }
  std::sort(times.begin(), times.end());
  std::sort(cpu_times.begin(), cpu_times.end());
  if (build.status != 0) std::printf("(the build failed: status %d)\n", build.status);
  // The wall time includes flushing the library to the disk, which the safe write waits for.
  Print("build --wrap --skip, source speed (CPU)", source_mb / cpu_times[2], "MB/s", 50, true);
  Print("build --wrap --skip, source speed (wall)", source_mb / times[2], "MB/s", 50, true);

  // A library of the most records the viewer can walk.
  Tiplib({"build", "full.txt", "-o", "full.ran"});
  std::printf("%-44s %10.2f %-5s (what any program started from here begins with)\n",
              "peak memory: /bin/true", Tiplib({}, "/bin/true").peak_mb, "MB");
  const std::vector<std::pair<const char*, std::vector<std::string>>> commands = {
      {"peak memory: build (6 MB source)",
       {"build", "cookies.txt", "-o", "x.ran", "--wrap", "--skip"}},
      {"peak memory: build (60 MB source)",
       {"build", "large.txt", "-o", "y.ran", "--wrap", "--skip"}},
      {"peak memory: build to standard output", {"build", "full.txt", "-o", "-"}},
      {"peak memory: list (32767 records)", {"list", "full.ran"}},
      {"peak memory: check (32767 records)", {"check", "full.ran"}},
      {"peak memory: extract (32767 records)", {"extract", "full.ran"}},
      {"peak memory: show --page", {"show", "full.ran", "32767", "--page"}},
      {"peak memory: init", {"init", "."}},
  };
  for (const auto& [name, arguments] : commands)
    Print(name, Tiplib(arguments).peak_mb, "MB", 16, false);
  fs::current_path("/");
  // TIPLIB_BENCH_KEEP keeps the sources, to look at or to profile a build on.
  if (std::getenv("TIPLIB_BENCH_KEEP") == nullptr)
    fs::remove_all(dir);
  else
    std::printf("sources kept in %s\n", dir.c_str());
  return 0;
}

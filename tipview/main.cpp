#include <csignal>
#include <cstdio>
#include <cstring>
#include <span>

#include "plain_page.h"
#include "run_stops.h"
#include "run_viewer.h"
#include "safe_text.h"
#include "signal_dispositions.h"
#include "signals.h"
#include "standard_streams.h"
#include "stop_with_error.h"
#include "tty_terminal.h"
#include "usage.h"
#include "utf8_locale.h"

namespace {

// `--help` or `--version` as the only argument: printed, and nothing else done.
bool PrintedInformation(int argc, char** argv) {
  if (argc != 2) return false;
  std::string text;
  if (std::strcmp(argv[1], "--help") == 0)
    text = tipview::kUsageText;
  else if (std::strcmp(argv[1], "--version") == 0)
    text = tipview::VersionText();
  else
    return false;
  std::fwrite(text.data(), 1, text.size(), stdout);
  return true;
}

// Tells, once the terminal is the user's again, what the run and the terminal driver have
// to say: a line each.
void PrintWarnings(const tipview::TtyTerminal* terminal, const std::string& said_after) {
  if (!said_after.empty()) std::fprintf(stderr, "%s\n", said_after.c_str());
  if (terminal == nullptr) return;
  const std::string warnings = terminal->Warnings();
  if (!warnings.empty()) std::fprintf(stderr, "%s\n", warnings.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tipview;
  HoldClosedStandardStreams();
  if (PrintedInformation(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
  // A write past the file-size limit is a failed write, reported as such, not a kill that
  // leaves a scratch file behind.
  SignalDispositions::SetForTheProcess(SIGXFSZ, SIG_IGN);
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
  std::unique_ptr<TtyTerminal> terminal;
  std::string said_after;  // what the run has to tell once the terminal is the user's
  // Every way out hands the terminal back before anything is printed.
  try {
    terminal = TtyTerminal::Open();
    if (!terminal) {
      const int status = RunPlainPage(arguments, stdout, LocaleIsUtf8(), &said_after);
      PrintWarnings(nullptr, said_after);
      return status;
    }
    const int status = RunViewer(arguments, *terminal, {}, &said_after);
    PrintWarnings(terminal.get(), said_after);
    return status;
  } catch (const RunStopped& stop) {
    if (terminal) terminal->Restore();
    PrintWarnings(terminal.get(), said_after);
    // Names and bytes from outside are in it: shown so that none acts as a control.
    std::fprintf(stderr, "tipview: %s\n", SafeText(stop.explanation, LocaleIsUtf8()).c_str());
    std::fputs(RunStoppedMessage(stop).c_str(), stdout);
    return stop.number & 0xFF;
  } catch (const BreakRequest&) {
    if (terminal) terminal->Restore();
    std::fputs("^C\r\n", stdout);
    std::fflush(stdout);
    PrintWarnings(terminal.get(), said_after);
    return 255;
  } catch (const RunEnded& ended) {
    if (terminal) terminal->Restore();
    // A signal from outside ends the run without a word; input that ended is told about.
    if (ended.key_input_ended) PrintWarnings(terminal.get(), said_after);
    signals::EndAs(ended.signal);
    return 128 + ended.signal;
  }
}

// The only file that includes curses.
#include "curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "console_stops.h"
#include "cp437.h"
#include "frame_writer.h"
#include "pc_keys.h"
#include "signals.h"

namespace tipview {

namespace {

constexpr int kEsc = 27;
// Smallest terminal that shows the whole frame: its right column and bottom row.
constexpr int kNeededColumns = 53;
constexpr int kNeededRows = 21;

const char* Capability(const char* name) {
  char* value = tigetstr(name);
  return (value == nullptr || value == reinterpret_cast<char*>(-1)) ? nullptr : value;
}

ColourDepth DetectDepth() {
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour && *no_colour) return ColourDepth::kMonochrome;
  if (!Capability("setaf") || !Capability("setab")) return ColourDepth::kMonochrome;
  const int colours = tigetnum("colors");
  if (colours >= 16) return ColourDepth::kSixteen;
  if (colours >= 8) return ColourDepth::kEight;
  return ColourDepth::kMonochrome;
}

bool LocaleIsUtf8() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

chtype BoxPieceChar(BoxPiece piece) {
  switch (piece) {
    case BoxPiece::kTopLeft:
      return ACS_ULCORNER;
    case BoxPiece::kTopRight:
      return ACS_URCORNER;
    case BoxPiece::kBottomLeft:
      return ACS_LLCORNER;
    case BoxPiece::kBottomRight:
      return ACS_LRCORNER;
    case BoxPiece::kHorizontal:
      return ACS_HLINE;
    case BoxPiece::kVertical:
      return ACS_VLINE;
    case BoxPiece::kCross:
      return ACS_PLUS;
    case BoxPiece::kTeeRight:
      return ACS_LTEE;
    case BoxPiece::kTeeLeft:
      return ACS_RTEE;
    case BoxPiece::kTeeDown:
      return ACS_TTEE;
    case BoxPiece::kTeeUp:
      return ACS_BTEE;
    case BoxPiece::kNone:
      break;
  }
  return ' ';
}

// A control string as it goes to the terminal: without the padding delays ("$<5>") that
// terminfo notes for slow terminals of old, which would otherwise show as text.
std::string WithoutPadding(const char* control) {
  std::string text;
  for (const char* at = control; *at != '\0'; ++at) {
    if (at[0] == '$' && at[1] == '<') {
      const char* end = std::strchr(at, '>');
      if (end != nullptr) {
        at = end;
        continue;
      }
    }
    text += *at;
  }
  return text;
}

// A control string that takes parameters, filled in; nothing where the terminal lacks it.
std::function<std::string(int)> OneParameter(const char* name) {
  const char* control = Capability(name);
  if (control == nullptr) return {};
  return [control](int value) { return WithoutPadding(tiparm(control, value)); };
}

std::string Plain(const char* name) {
  const char* control = Capability(name);
  return control ? WithoutPadding(control) : "";
}

TerminalControls ControlsOfTerminal(bool utf8) {
  TerminalControls controls;
  const char* address = Capability("cup");
  controls.move_to = [address](int row, int column) {
    return WithoutPadding(tiparm(address, row, column));
  };
  controls.to_column = OneParameter("hpa");
  controls.to_row = OneParameter("vpa");
  // Erased cells take the current background only where the terminal says so.
  if (tigetflag("bce") > 0) controls.erase_characters = OneParameter("ech");
  controls.foreground = OneParameter("setaf");
  controls.background = OneParameter("setab");
  controls.default_colours = Plain("op");
  controls.reset = Plain("sgr0");
  controls.bold = Plain("bold");
  controls.blink = Plain("blink");
  controls.underline = Plain("smul");
  controls.reverse = Plain("rev");
  controls.enter_line_drawing = Plain("smacs");
  controls.exit_line_drawing = Plain("rmacs");
  for (int piece = 1; piece < static_cast<int>(controls.line_drawing.size()); ++piece) {
    const chtype glyph = BoxPieceChar(static_cast<BoxPiece>(piece));
    // Without a line-drawing set curses falls back to plain characters; those are ours too.
    if (glyph & A_ALTCHARSET)
      controls.line_drawing[static_cast<std::size_t>(piece)] =
          static_cast<char>(glyph & A_CHARTEXT);
  }
  controls.utf8 = utf8;
  controls.last_column_wraps_late = tigetflag("xenl") > 0;
  return controls;
}

timespec ToTimespec(Clock::time_point t) {
  const auto since = t.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
  return timespec{static_cast<time_t>(seconds.count()), static_cast<long>(nanos.count())};
}

void ThrowIfTerminating() {
  if (const int signal_number = signals::PendingTermination()) throw TerminalSignal(signal_number);
}

}  // namespace

struct CursesTerminal::Private {
  SCREEN* screen = nullptr;
  FILE* input = nullptr;
  bool own_input = false;
  bool active = false;
  bool utf8 = false;
  bool alternate_screen = false;
  ColourDepth depth = ColourDepth::kMonochrome;
  std::unordered_map<int, std::uint8_t> scan_codes;  // curses key code -> PC scan code
  TextScreen shown;                                  // the model as last shown, for redraws
  bool have_shown = false;
  std::unique_ptr<FrameWriter> writer;  // what turns the terminal's screen into the model's
  bool needs_clear = false;             // the terminal's screen is not what the writer thinks
  bool notice_shown = false;            // the terminal is too small and says so
  std::string attributes_off;           // all attributes off, the terminal's own colours
  std::string wipe_screen;              // attributes off, then the screen cleared
};

CursesTerminal::CursesTerminal(std::unique_ptr<Private> p) : p_(std::move(p)) {}

CursesTerminal::~CursesTerminal() {
  Restore();
  if (p_->screen) delscreen(p_->screen);
  if (p_->own_input && p_->input) std::fclose(p_->input);
}

std::unique_ptr<CursesTerminal> CursesTerminal::Open() {
  if (!isatty(STDOUT_FILENO)) return nullptr;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return nullptr;

  auto p = std::make_unique<Private>();
  // Keys come from the terminal even when standard input is redirected, as in less.
  if (isatty(STDIN_FILENO)) {
    p->input = stdin;
  } else {
    p->input = std::fopen("/dev/tty", "r");
    if (p->input == nullptr) return nullptr;
    p->own_input = true;
  }
  termios original_modes{};
  tcgetattr(STDOUT_FILENO, &original_modes);

  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  p->screen = newterm(term, stdout, p->input);
  if (p->screen == nullptr) {
    if (p->own_input) std::fclose(p->input);
    return nullptr;
  }
  if (Capability("cup") == nullptr) {
    endwin();
    delscreen(p->screen);
    if (p->own_input) std::fclose(p->input);
    return nullptr;
  }
  p->active = true;
  p->utf8 = LocaleIsUtf8();
  p->alternate_screen = Capability("smcup") != nullptr;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // Keys typed ahead must not cut a refresh short: each animation step is drawn whole.
  typeahead(-1);
  p->depth = DetectDepth();

  // Cursor keys as terminals send them in normal mode, although many terminfo entries list
  // only the application-mode sequences.
  const std::pair<const char*, int> normal_mode_keys[] = {
      {"\033[A", KEY_UP},    {"\033[B", KEY_DOWN}, {"\033[C", KEY_RIGHT}, {"\033[D", KEY_LEFT},
      {"\033[H", KEY_HOME},  {"\033[F", KEY_END},  {"\033OA", KEY_UP},    {"\033OB", KEY_DOWN},
      {"\033OC", KEY_RIGHT}, {"\033OD", KEY_LEFT}, {"\033OH", KEY_HOME},  {"\033OF", KEY_END},
      {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END}, {"\033[E", KEY_B2},    {"\033OE", KEY_B2}};
  for (const auto& [sequence, code] : normal_mode_keys)
    if (key_defined(sequence) == 0) define_key(sequence, code);

  const std::pair<int, std::uint8_t> fixed_keys[] = {
      {KEY_UP, 72},  {KEY_DOWN, 80},  {KEY_LEFT, 75},  {KEY_RIGHT, 77}, {KEY_HOME, 71},
      {KEY_END, 79}, {KEY_PPAGE, 73}, {KEY_NPAGE, 81}, {KEY_IC, 82},    {KEY_DC, 83},
      {KEY_B2, 76},  {KEY_BEG, 76},   {KEY_BTAB, 15},  {KEY_A1, 71},    {KEY_A3, 73},
      {KEY_C1, 79},  {KEY_C3, 81}};
  for (const auto& [code, scan] : fixed_keys) p->scan_codes[code] = scan;
  for (const ScanCodeKey& key : ScanCodeKeys()) {
    if (const char* sequence = Capability(key.capability)) {
      const int code = key_defined(sequence);
      if (code > 0) p->scan_codes[code] = key.scan_code;
    }
  }

  // Curses clears the screen once; from then on frames are written by our own writer, so
  // that each goes out in one write with no more than it needs.
  refresh();
  p->attributes_off = Plain("sgr0") + Plain("op");
  p->wipe_screen = p->attributes_off + Plain("clear");
  p->writer = std::make_unique<FrameWriter>(ControlsOfTerminal(p->utf8), p->depth);
  p->writer->Cleared(LINES, COLS);

  // What a crash handler writes to hand the terminal back without curses.
  std::string restore = p->attributes_off;
  for (const char* name : {"cnorm", "rmkx", "rmcup"}) restore += Plain(name);
  signals::SetCrashRestore(STDOUT_FILENO, restore, original_modes);
  signals::InstallHandlers();
  return std::unique_ptr<CursesTerminal>(new CursesTerminal(std::move(p)));
}

void CursesTerminal::Restore() {
  if (!p_->active) return;
  p_->active = false;
  // Curses does not know the colours our frames left set.
  WriteOut(p_->attributes_off);
  endwin();
  std::fflush(stdout);
  signals::ClearCrashRestore();
  signals::RemoveHandlers();
}

void CursesTerminal::Finish(const TextScreen& final_screen) {
  if (!p_->active) return;
  if (!p_->alternate_screen) Show(final_screen);
  Restore();
  if (p_->alternate_screen) {
    // Leaving the alternate screen put the cursor back on the row where it stood.
    putp("\r");
    if (const char* clear_to_end = Capability("el")) putp(clear_to_end);
  } else if (const char* address = Capability("cup")) {
    // The screen drawn is the one left; leaving curses moved the cursor to its bottom row.
    putp(
        tiparm(address, final_screen.CursorScreenRow() - 1, final_screen.CursorScreenColumn() - 1));
  }
  std::fflush(stdout);
}

void CursesTerminal::Show(const TextScreen& screen) {
  p_->shown = screen;
  p_->have_shown = true;
  Draw();
}

// Back from a stop, curses has cleared the screen; ours is drawn again whole.
void CursesTerminal::RedrawIfContinued() {
  if (!signals::TakeContinued()) return;
  p_->needs_clear = true;
  Draw();
}

void CursesTerminal::WriteOut(const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal has gone; nothing more can be shown
    written += static_cast<std::size_t>(n);
  }
}

void CursesTerminal::Draw() {
  if (!p_->active || !p_->have_shown) return;
  std::string out;
  const std::string& clear = p_->wipe_screen;
  if (COLS < kNeededColumns || LINES < kNeededRows) {
    if (!p_->notice_shown) {
      out = clear +
            std::string("tipview needs at least 53x21").substr(0, static_cast<std::size_t>(COLS));
      p_->notice_shown = true;
      p_->needs_clear = true;
    }
  } else {
    if (p_->needs_clear) {
      out = clear;
      p_->writer->Cleared(LINES, COLS);
      p_->needs_clear = false;
      p_->notice_shown = false;
    }
    p_->writer->Write(p_->shown, out);
  }
  WriteOut(out);
}

bool CursesTerminal::TakeBreakRequest() {
  return signals::TakeBreakRequest();
}

void CursesTerminal::DiscardKeys() {
  if (p_->active) flushinp();
}

void CursesTerminal::Beep() {
  if (p_->active) beep();
}

void CursesTerminal::SleepUntil(Clock::time_point deadline) {
  const timespec until = ToTimespec(deadline);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    ThrowIfTerminating();
    RedrawIfContinued();
  }
  ThrowIfTerminating();
}

std::optional<PcKey> CursesTerminal::AfterEscape() {
  wint_t next = 0;
  // What follows at once belongs to this key: ESC alone reaches curses only after its delay.
  if (get_wch(&next) == ERR) return PcKey{.character = kEsc};
  if (next == '[' || next == 'O') {
    // The rest of a control sequence curses does not know: parameters up to the final byte.
    const bool csi = next == '[';
    while (get_wch(&next) != ERR) {
      if (!csi || (next >= 0x40 && next <= 0x7E)) break;
    }
    return std::nullopt;
  }
  if (next < 128) {
    if (auto scan = AltKeyScanCode(static_cast<char>(next))) return PcKey{.scan_code = *scan};
  }
  return std::nullopt;  // Alt with a key the PC gives no code for
}

std::optional<PcKey> CursesTerminal::TranslateKey(int status, unsigned key) {
  if (status == KEY_CODE_YES) {
    if (key == KEY_RESIZE) {
      // Curses has resized its own screen; keep it from drawing that over ours.
      wnoutrefresh(stdscr);
      p_->needs_clear = true;
      Draw();
      return std::nullopt;
    }
    if (key == KEY_ENTER) return PcKey{.character = 13};
    if (key == KEY_BACKSPACE) return PcKey{.character = 8};
    const auto found = p_->scan_codes.find(static_cast<int>(key));
    if (found != p_->scan_codes.end()) return PcKey{.scan_code = found->second};
    return std::nullopt;  // a key the PC keyboard has no code for
  }
  if (key == kEsc) return AfterEscape();
  if (key == 127) return PcKey{.character = 8};
  if (key < 128) return PcKey{.character = static_cast<std::uint8_t>(key)};
  // A character typed beyond ASCII: its code page 437 byte where it has one.
  for (int byte = 128; byte < 256; ++byte)
    if (Cp437ToUnicode(static_cast<std::uint8_t>(byte)) == key)
      return PcKey{.character = static_cast<std::uint8_t>(byte)};
  return PcKey{.character = '?'};
}

PcKey CursesTerminal::ReadKey() {
  if (!p_->active) return PcKey{.kind = PcKey::Kind::kEndOfInput};
  const sigset_t wait_signals = signals::WaitSignals();
  sigset_t open_mask;
  sigprocmask(SIG_BLOCK, &wait_signals, &open_mask);
  struct MaskGuard {
    sigset_t mask;
    ~MaskGuard() { sigprocmask(SIG_SETMASK, &mask, nullptr); }
  } guard{open_mask};
  sigset_t wait_mask = open_mask;
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT}) sigdelset(&wait_mask, s);

  const int fd = fileno(p_->input);
  for (;;) {
    ThrowIfTerminating();
    RedrawIfContinued();
    if (signals::BreakRequestPending()) return PcKey{.kind = PcKey::Kind::kInterrupted};
    wint_t key = 0;
    const int status = get_wch(&key);
    if (status != ERR) {
      if (auto pc_key = TranslateKey(status, key)) return *pc_key;
      continue;
    }
    pollfd watch{fd, POLLIN, 0};
    const int ready = ppoll(&watch, 1, nullptr, &wait_mask);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return PcKey{.kind = PcKey::Kind::kEndOfInput};
    }
    if (watch.revents & (POLLHUP | POLLERR | POLLNVAL))
      return PcKey{.kind = PcKey::Kind::kEndOfInput};
    int waiting = 0;
    if ((watch.revents & POLLIN) && ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0)
      return PcKey{.kind = PcKey::Kind::kEndOfInput};  // readable with nothing to read: closed
  }
}

}  // namespace tipview

/*
 * Runs a program on a pseudo-terminal and feeds what it writes to a libvterm emulator, so that
 * tests can type keys and look at the resulting screen. Pump is the one place that reads the
 * program's output; the waiting calls and Send go through it, and the screen does not change
 * between them. Cells, cursor and pen are then read from the emulator, while terminal modes come
 * from the pty. Emulator callbacks carry query answers back to the program and record the cursor
 * and screen switches.
 */
#include "vterm_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "cp437.h"
#include "test_support.h"

namespace tipview::testing {

namespace {

// The default flag is tested first because libvterm keeps it beside the colour's type: a default
// colour also carries an indexed or direct value.
int PaletteIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // a direct colour: not what the program sends
}

}  // namespace

VtermSession::VtermSession(const Options& options) {
  vterm_ = vterm_new(options.rows, options.columns);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, options.alternate_screen ? 1 : 0);
  ignore_alternate_screen_ = !options.alternate_screen;
  // Static because libvterm keeps the pointer, not a copy. The callbacks are set before the reset
  // so that the properties it sets are reported too.
  static VTermScreenCallbacks callbacks = {};
  callbacks.settermprop = OnTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(
      vterm_, [](const char* s, size_t n, void* self) { OnOutput(s, n, self); }, this);
  // Goes straight into the emulator, not through the pty, so these lines are on the screen but not
  // in Output().
  vterm_input_write(vterm_, options.shell_screen.data(), options.shell_screen.size());

  winsize size{};
  // An unsized run changes only what the pty reports; the emulator keeps its real rows and
  // columns.
  size.ws_row = static_cast<unsigned short>(options.unsized ? 0 : options.rows);
  size.ws_col = static_cast<unsigned short>(options.unsized ? 0 : options.columns);
  termios modes{};
  cfmakeraw(&modes);
  // A terminal as a shell leaves it: canonical input, echo, signals, output processing.
  modes.c_iflag = ICRNL | IXON | IUTF8;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
  modes.c_cflag = CS8 | CREAD;
  modes.c_cc[VINTR] = 3;
  modes.c_cc[VQUIT] = 28;
  modes.c_cc[VERASE] = 127;
  modes.c_cc[VKILL] = 21;
  modes.c_cc[VEOF] = 4;
  modes.c_cc[VSUSP] = 26;
  modes.c_cc[VSTART] = 17;  // Ctrl-Q and Ctrl-S: flow control, as a shell leaves it
  modes.c_cc[VSTOP] = 19;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  cfsetispeed(&modes, B38400);
  cfsetospeed(&modes, B38400);

  int slave = -1;
  if (openpty(&master_, &slave, nullptr, &modes, &size) != 0)
    throw std::runtime_error("openpty failed");
  // The modes as the program will find them, read before it can change them.
  tcgetattr(slave, &modes_before_);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The parent must hold the only master descriptor, or closing it there would not hang up the
    // terminal.
    close(master_);
    // Starts a new session with the pty as controlling terminal and as descriptors 0 to 2, so that
    // Ctrl-C and a hangup reach the program. Failed set-up steps exit with 126, a failed exec with
    // 127.
    if (login_tty(slave) != 0) _exit(126);
    UseKnownProcessState();
    // Blocked only after UseKnownProcessState, which empties the mask. A blocked mask survives
    // execv, so the program starts with it.
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal_number : options.blocked_signals) sigaddset(&blocked, signal_number);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    // Comes after login_tty, which puts the terminal on descriptor 0, and after chdir, so a
    // relative name is looked up in options.directory.
    if (!options.stdin_file.empty()) {
      const int in = open(options.stdin_file.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(126);
    }
    // A clean environment, but for what the sanitizers of a checked build are told.
    std::vector<std::pair<std::string, std::string>> kept;
    // Copied into strings, since the pointers from getenv need not outlive clearenv.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = getenv(name)) kept.emplace_back(name, value);
    clearenv();
    for (const auto& [name, value] : kept) setenv(name.c_str(), value.c_str(), 1);
    setenv("PATH", "/usr/bin:/bin", 1);
    setenv("HOME", "/tmp", 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    for (const auto& [name, value] : options.environment) {
      // This marker value removes a variable, such as TERM, which an empty value would leave set.
      if (value == "\x01unset") {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(options.program.c_str()));
    for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(options.program.c_str(), argv.data());
    // _exit, not exit: the child must not run the test process's exit handlers or flush its copied
    // output buffers.
    _exit(127);
  }
  pid_ = pid;
  // An open slave keeps unread input alive after the program ends, for InputLeft. Otherwise the
  // parent drops its copy, leaving the program's side to close with it.
  if (options.keep_terminal_side)
    terminal_side_ = slave;
  else
    close(slave);
}

VtermSession::~VtermSession() {
  // A reaped pid may already belong to another process, so the kill is only for a child not yet
  // waited for.
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (terminal_side_ >= 0) close(terminal_side_);
  if (vterm_) vterm_free(vterm_);
}

// Called by libvterm from within vterm_input_write. While the constructor writes the shell screen,
// master_ is still -1, so an answer then fails to write and is dropped.
int VtermSession::OnOutput(const char* bytes, std::size_t length, void* self) {
  auto* session = static_cast<VtermSession*>(self);
  // The emulator's answers to the program's queries go back as if typed.
  std::size_t written = 0;
  while (written < length) {
    const ssize_t n = write(session->master_, bytes + written, length - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

int VtermSession::OnTermProp(VTermProp property, VTermValue* v, void* self) {
  auto* session = static_cast<VtermSession*>(self);
  if (property == VTERM_PROP_ALTSCREEN) session->alternate_screen_ = v->boolean != 0;
  if (property == VTERM_PROP_CURSORVISIBLE) session->cursor_visible_ = v->boolean != 0;
  return 1;
}

// Writing without blocking and pumping between writes avoids a deadlock in which the program waits
// for its output to be read while the test waits for its keys to be taken.
bool VtermSession::Send(std::string_view bytes, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const int flags = fcntl(master_, F_GETFL);
  fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  // Puts the descriptor's flags back on each way out, the early returns included.
  struct Blocking {
    int fd, flags;
    ~Blocking() { fcntl(fd, F_SETFL, flags); }
  } restore{master_, flags};
  std::size_t written = 0;
  while (written < bytes.size()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pollfd watch{master_, POLLOUT, 0};
    if (poll(&watch, 1, 10) == 1 && (watch.revents & POLLOUT)) {
      // Small pieces let output be drained in between: 600 bytes go as 256, 256 and 88 when each
      // write is taken whole.
      const std::size_t chunk = std::min<std::size_t>(bytes.size() - written, 256);
      const ssize_t n = write(master_, bytes.data() + written, chunk);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (n > 0) written += static_cast<std::size_t>(n);
    }
    Pump(std::chrono::milliseconds(0));  // a program blocked on its output reads no keys
  }
  return true;
}

void VtermSession::CloseTerminal() {
  if (master_ >= 0) close(master_);
  // poll ignores a negative descriptor, so Pump merely waits from now on and WaitExit can still
  // watch for the end. The destructor also skips the second close.
  master_ = -1;
}

bool VtermSession::PenIsDefault() {
  VTermState* state = vterm_obtain_state(vterm_);
  VTermValue value;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&value.color)) return false;
  for (const VTermAttr attribute : {VTERM_ATTR_BOLD, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE}) {
    vterm_state_get_penattr(state, attribute, &value);
    if (value.boolean) return false;
  }
  vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &value);
  return value.number == 0;
}

void VtermSession::Signal(int signal_number) {
  kill(pid_, signal_number);
}

bool VtermSession::TypeWhileStopped(std::string_view bytes) {
  kill(pid_, SIGSTOP);
  int status = 0;
  // Stopped for sure before the first byte goes in.
  if (waitpid(pid_, &status, WUNTRACED) != pid_ || !WIFSTOPPED(status)) return false;
  const int flags = fcntl(master_, F_GETFL);
  fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;  // the pty holds no more
    written += static_cast<std::size_t>(n);
  }
  // The flags are restored and the program continued even when only part of the bytes went in.
  fcntl(master_, F_SETFL, flags);
  const bool whole = written == bytes.size();
  kill(pid_, SIGCONT);
  return whole;
}

std::string VtermSession::InputLeft() {
  if (terminal_side_ < 0) return {};
  // Raw, so that a part line counts too, as a shell's line editor would read it.
  termios raw{};
  tcgetattr(terminal_side_, &raw);
  cfmakeraw(&raw);
  // With both at 0, read returns 0 at once when nothing is left, which ends the loop below.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // TCSANOW keeps the pending input; TCSAFLUSH would discard it. The terminal stays raw
  // afterwards, so ModesNow must be asked before this call.
  tcsetattr(terminal_side_, TCSANOW, &raw);
  std::string left;
  char bytes[4096];
  for (ssize_t n; (n = read(terminal_side_, bytes, sizeof bytes)) > 0;)
    left.append(bytes, static_cast<std::size_t>(n));
  return left;
}

void VtermSession::Resize(int rows, int columns) {
  // The emulator changes first, so that what the program draws on SIGWINCH, which the ioctl below
  // brings about, meets the new size.
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void VtermSession::Pump(std::chrono::milliseconds wait) {
  pollfd watch{master_, POLLIN, 0};
  if (poll(&watch, 1, static_cast<int>(wait.count())) <= 0) return;
  char buffer[8192];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) {
    // Keeps the raw bytes, including the screen switches that Emulate drops.
    output_.append(buffer, static_cast<std::size_t>(n));
    if (ignore_alternate_screen_) {
      Emulate(std::string_view(buffer, static_cast<std::size_t>(n)));
    } else {
      vterm_input_write(vterm_, buffer, static_cast<std::size_t>(n));
    }
  }
}

void VtermSession::Emulate(std::string_view bytes) {
  // As GNU screen does with `altscreen off`: the switches do nothing at all, the cursor's
  // save and restore that xterm ties to them included.
  static constexpr std::string_view kSwitches[] = {"\x1b[?1049h", "\x1b[?1049l", "\x1b[?1047h",
                                                   "\x1b[?1047l", "\x1b[?47h",   "\x1b[?47l"};
  // A switch may be split between two reads. If one ends in "\x1b[?10", those bytes are held; when
  // "49hA" follows, the whole switch is dropped and only "A" reaches the emulator.
  held_.append(bytes);
  std::string out;
  std::size_t at = 0;
  while (at < held_.size()) {
    const std::string_view rest = std::string_view(held_).substr(at);
    bool matched = false, partial = false;
    for (const std::string_view s : kSwitches) {
      if (rest.substr(0, s.size()) == s) {
        at += s.size();
        matched = true;
        break;
      }
      // Partial means that all remaining bytes begin a switch. "\x1b[?25h" is no such beginning,
      // so it passes through one byte at a time.
      if (rest.size() < s.size() && s.substr(0, rest.size()) == rest) partial = true;
    }
    if (matched) continue;
    if (partial) break;
    out += held_[at++];
  }
  held_.erase(0, at);
  vterm_input_write(vterm_, out.data(), out.size());
}

bool VtermSession::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the deadline, so output read by the last Pump still counts, and a condition
    // that already holds succeeds even with no time left.
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // At most 20 ms a turn, because a condition such as the child's end can come true without
    // output: 45 quiet milliseconds are waited as about 20, 20 and 5.
    Pump(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now),
                  std::chrono::milliseconds(20)));
  }
}

bool VtermSession::WaitForText(int row, int column, std::string_view utf8,
                               std::chrono::milliseconds timeout) {
  // find gives the first match in the row, so the text must not also stand further to the left.
  return WaitUntil([&] { return RowText(row).find(utf8) == ColumnOffset(row, column); }, timeout);
}

bool VtermSession::WaitForTextAnywhere(std::string_view utf8, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return ScreenText().find(utf8) != std::string::npos; }, timeout);
}

int VtermSession::WaitExit(std::chrono::milliseconds timeout) {
  if (exited_) return status_;
  // Pumps while it waits, since a program blocked on a full pty could not end. The status is kept,
  // so a later call returns it without waiting again.
  const bool ended = WaitUntil(
      [&] {
        const pid_t r = waitpid(pid_, &status_, WNOHANG);
        if (r == pid_) exited_ = true;
        return exited_;
      },
      timeout);
  if (!ended) return -1;
  // Take in whatever output is still in flight.
  for (int i = 0; i < 5; ++i) Pump(std::chrono::milliseconds(10));
  return status_;
}

EmulatedCell VtermSession::CellAt(int column, int row) {
  VTermScreenCell cell;
  // libvterm counts rows and columns from 0, callers from 1. A cell never written has character 0
  // and is given as a blank.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  EmulatedCell out;
  out.ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
  out.foreground = PaletteIndex(cell.fg, true);
  out.background = PaletteIndex(cell.bg, false);
  out.bold = cell.attrs.bold;
  out.blink = cell.attrs.blink;
  out.reverse = cell.attrs.reverse;
  out.underline = cell.attrs.underline != 0;
  return out;
}

// Turns a column into a byte offset in RowText's string, where a character may take several bytes:
// after two line-drawing characters of three bytes each, column 3 is at offset 6.
std::size_t VtermSession::ColumnOffset(int row, int column) {
  std::string before;
  for (int c = 1; c < column; ++c) AppendUtf8(before, CellAt(c, row).ch);
  return before.size();
}

std::string VtermSession::TextAt(int column, int row, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) AppendUtf8(text, CellAt(c, row).ch);
  return text;
}

std::string VtermSession::RowText(int row) {
  int rows = 0, columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  std::string text;
  for (int column = 1; column <= columns; ++column) AppendUtf8(text, CellAt(column, row).ch);
  return text;
}

std::string VtermSession::ScreenText() {
  int rows = 0, columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  std::string text;
  // The newline keeps a search from matching across the end of one row and the start of the next.
  for (int row = 1; row <= rows; ++row) text += RowText(row) + "\n";
  return text;
}

int VtermSession::CursorRow() {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int VtermSession::CursorColumn() {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

termios VtermSession::ModesNow() const {
  termios modes{};
  // On Linux the master side reports the slave's modes, so this also works once the program has
  // ended.
  tcgetattr(master_, &modes);
  return modes;
}

bool VtermSession::SameModes(const termios& a, const termios& b) {
  // Compared field by field: the line discipline and the separate speed fields take no part.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace tipview::testing

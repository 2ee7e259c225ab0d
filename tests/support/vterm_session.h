#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tipview::testing {

// One cell of the emulated terminal.
struct EmulatedCell {
  char32_t ch = U' ';
  int foreground = -1;  // palette index, -1 for the default colour
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
};

// A program run on a pseudo-terminal inside a terminal emulator (libvterm), which answers the
// program's queries and keeps every cell's character and colours.
class VtermSession {
 public:
  struct Options {
    std::string program;
    std::vector<std::string> arguments;
    std::string directory;
    std::map<std::string, std::string> environment;  // on top of TERM, LANG, PATH, HOME
    int rows = 25;
    int columns = 80;
    std::string shell_screen = "shell line 1\r\nshell line 2\r\n$ ";  // shown before the run
    std::string stdin_file;            // when set, standard input comes from this file instead
    bool alternate_screen = true;      // false: the emulator ignores it, as GNU screen may
    bool unsized = false;              // the pty reports 0x0, as a serial console may
    bool keep_terminal_side = false;   // hold the pty's other side, so input outlives the run
    std::vector<int> blocked_signals;  // blocked in the program from its start
  };

  explicit VtermSession(const Options& options);
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Types the bytes, reading the program's output meanwhile; false when the program has not
  // taken them all within the time.
  bool Send(std::string_view bytes,
            std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  // Closes the terminal, as when its window is closed: the program gets a hangup.
  void CloseTerminal();
  void Signal(int signal_number);
  // Types the bytes all at once while the program is stopped and cannot read them, as on a
  // machine too busy to run it; then lets it go on. False when the pty would not take them.
  bool TypeWhileStopped(std::string_view bytes);
  // What a shell reading the terminal after the run would get (keep_terminal_side only).
  std::string InputLeft();
  void Resize(int rows, int columns);

  // Reads the program's output until `done` holds or the time is up.
  bool WaitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  bool WaitForText(int row, int column, std::string_view utf8,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  bool WaitForTextAnywhere(std::string_view utf8,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  // Waits for the program to end; returns its wait status, or -1 when it did not end.
  int WaitExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

  EmulatedCell CellAt(int column, int row);  // 1-based
  std::string RowText(int row);              // UTF-8, trailing blanks kept
  std::string TextAt(int column, int row, int count);
  std::string ScreenText();
  int CursorRow();
  int CursorColumn();
  bool OnAlternateScreen() const { return alternate_screen_; }
  bool CursorVisible() const { return cursor_visible_; }
  // Text written now would come out in the terminal's own colours, with no attribute on.
  bool PenIsDefault();
  // The modes of the terminal as the program found them, and as they are now.
  const termios& ModesBefore() const { return modes_before_; }
  termios ModesNow() const;
  // Every byte the program wrote to the terminal.
  const std::string& Output() const { return output_; }
  pid_t pid() const { return pid_; }
  // The program has been reaped by the caller: nothing is left to end.
  void Forget() { exited_ = true; }

  static bool SameModes(const termios& a, const termios& b);

 private:
  void Pump(std::chrono::milliseconds wait);
  void Emulate(std::string_view bytes);
  static int OnOutput(const char* bytes, std::size_t length, void* self);
  static int OnTermProp(VTermProp property, VTermValue* value, void* self);
  std::size_t ColumnOffset(int row, int column);

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  int terminal_side_ = -1;  // the pty's slave, held open by keep_terminal_side
  pid_t pid_ = -1;
  int status_ = -1;
  bool exited_ = false;
  bool alternate_screen_ = false;
  bool cursor_visible_ = true;
  termios modes_before_{};
  std::string output_;
  bool ignore_alternate_screen_ = false;
  std::string held_;  // the start of a screen switch, waiting for its end
};

}  // namespace tipview::testing

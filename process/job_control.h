#pragma once

namespace tipview {

// Whether a stop of this process's group could ever be undone: a shell outside the group,
// in the same session, is there to take the terminal back and continue it. Not so for a
// group that holds its session's leader (a login shell's ~/.profile in a tmux pane or on a
// console, or the viewer as a pane's own first process), for one in which an ancestor
// ignores the stop signal (an interactive shell before it turns job control on), nor where
// the terminal on `fd` is not ours in its foreground.
bool StopCanBeUndone(int fd);

}  // namespace tipview

#!/bin/sh
# Captures the viewer's first page from a real 80x25 terminal (tmux) on the sample library,
# and puts it into README.md between its screen markers. Run from the repository after
# `make`: sh docs/screen.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/bin"
work=$(mktemp -d)
socket="$work/tmux"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$root/build/tips/tips.ran" "$work/tips.ran"
"$bin/tiplib" init "$work" 2>/dev/null
printf 'set -g status off\n' > "$work/tmux.conf"
tmux -S "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
  "cd '$work' && TERM=tmux-256color LANG=C.UTF-8 '$bin/tipview' -s; touch '$work/ended'; sleep 5"
# The page is whole once the prompt is up.
for _ in $(seq 50); do
  tmux -S "$socket" capture-pane -p | grep -q 'ESC to exit' && break
  sleep 0.1
done
tmux -S "$socket" capture-pane -p > "$work/screen.txt"
tmux -S "$socket" send-keys Escape
# The viewer saves its settings after ESC: the folder goes only once it has ended.
for _ in $(seq 50); do
  [ -e "$work/ended" ] && break
  sleep 0.1
done
awk -v screen="$work/screen.txt" '
  /<!-- screen -->/ { print; print "```"; while ((getline line < screen) > 0) print line; print "```"; skip = 1; next }
  /<!-- \/screen -->/ { skip = 0 }
  !skip { print }
' "$root/README.md" > "$work/README.md"
cp "$work/README.md" "$root/README.md"
echo "README.md: screen updated"

#!/bin/bash
# Drives the bash completion of both programs as Tab would, and checks what it offers.
set -u
export LC_ALL=C
docs=$1
tiplib=$2
source "$docs/completion/tiplib"
source "$docs/completion/tipview"
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch tips.ran other.RAN notes.txt
mkdir dir
failed=0
# offers WORDS... -- EXPECTED: the completions for the command line WORDS, the last being
# the word under the cursor.
offers() {
  local words=() expected
  while [ "$1" != -- ]; do words+=("$1"); shift; done
  shift
  expected="$*"
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMPREPLY=()
  "_${words[0]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: ${words[*]} offers '$got', not '$expected'"
    failed=1
  fi
}
offers tiplib b -- build
offers tiplib s -- settings show
offers tiplib '' -- --help --version build check due extract init list settings show
offers tiplib build --w -- --wrap
offers tiplib build --r -- --replace
offers tiplib show --p -- --page
offers tiplib settings --c -- --colours
offers tiplib list '' -- dir other.RAN tips.ran
offers tiplib build -o t -- tips.ran
offers tiplib build --output t -- tips.ran
offers tiplib build --fr -- --from
offers tiplib build --from UTF-16 -- UTF-16 UTF-16BE UTF-16LE
offers tiplib build --from utf-16 -- utf-16 utf-16be utf-16le
offers tiplib build --from = utf-16 -- utf-16 utf-16be utf-16le
offers tiplib build --from=utf-16 -- --from=utf-16 --from=utf-16be --from=utf-16le
offers tiplib due --every = l -- login
offers tiplib due --o -- --off --on
offers tiplib show tips.ran '' --
offers tiplib show --page t '' --
offers tiplib show t -- tips.ran
offers tiplib due --e -- --every
offers tiplib due --every d -- day
offers tiplib due d -- dir
offers tiplib init d -- dir
# The commands and each command's options, as tiplib's own help declares them: what Tab
# offers is that table, whatever is added to it.
commands=$("$tiplib" --help | sed -n 's/^  tiplib \([a-z]*\).*/\1/p' | sort | tr '\n' ' ' | sed 's/ $//')
offers tiplib '' -- --help --version $commands
for command in $commands; do
  declared=$("$tiplib" "$command" --help | sed -n 's/^  \(-[^ ]*\)\( [^ ,]*\)*, \(--[a-z-]*\).*/\1 \3/p; s/^  \(--[a-z-]*\).*/\1/p')
  offers tiplib "$command" - -- $(printf '%s\n' $declared --help | sort)
done
offers tipview - -- --help --version -S -s
offers tipview -s '' --
[ $failed = 0 ] && echo "completion: all cases offer what they should"
exit $failed

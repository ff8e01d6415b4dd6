#!/usr/bin/env bash
# gyrel-render's bash completion, driven as bash drives it: COMP_WORDS and
# COMP_CWORD set, the function that `complete -p` names called, COMPREPLY
# read. What it should offer comes from gyrel-render --help, so the
# completion is held to the parser.
# Usage: bash_completion_test.sh COMPLETION-FILE GYREL-RENDER
set -uo pipefail
completion="$1" program="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

source "$completion" || { echo "FAIL: cannot source $completion" >&2; exit 1; }
registered=$(complete -p gyrel-render) || { echo "FAIL: nothing completes gyrel-render" >&2; exit 1; }
function=$(sed -n 's/.*-F \([^ ]*\) .*/\1/p' <<<"$registered")
[ -n "$function" ] || { echo "FAIL: '$registered' names no function" >&2; exit 1; }

# completions WORD...: what the completion offers for the last word, one a line, sorted.
completions() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  "$function"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort
}
# expect DESCRIPTION EXPECTED WORD..., EXPECTED one completion a line.
expect() {
  local description="$1" expected="$2"
  shift 2
  local got
  got=$(completions "$@")
  expected=$(printf '%s\n' "$expected" | sed '/^$/d' | LC_ALL=C sort)
  [ "$got" = "$expected" ] || fail "$description: expected [${expected//$'\n'/ }], got [${got//$'\n'/ }]"
}

help=$("$program" --help) || { echo "FAIL: $program --help" >&2; exit 1; }
# Every option name the help lists, and the choices it shows for one option.
names=$(grep -oE '^  -[^ ]+' <<<"$help" | tr ',' '\n' | sed 's/^ *//')
choices() { grep -oE "^  $1 \{[^}]*\}" <<<"$help" | sed 's/.*{\(.*\)}/\1/' | tr ',' '\n'; }
tones=$(choices --tone) palettes=$(choices --palette)
[ -n "$tones" ] && [ -n "$palettes" ] || fail "the help shows no choices of --tone or --palette"

expect "every option" "$names" gyrel-render ''
expect "every option after one with its value" "$names" gyrel-render -n 100 ''
expect "the long options" "$(grep -- '^--' <<<"$names")" gyrel-render --
expect "options beginning --t" "$(grep -- '^--t' <<<"$names")" gyrel-render --t
expect "the tones" "$tones" gyrel-render --tone ''
expect "the tones beginning l" "$(grep '^l' <<<"$tones")" gyrel-render --tone l
expect "the palettes after --palette=" "$palettes" gyrel-render --palette =
expect "the palettes beginning m after --palette=" "$(grep '^m' <<<"$palettes")" gyrel-render --palette = m
expect "no tone matches x" "" gyrel-render --tone x
expect "nothing to offer for a number" "" gyrel-render -n ''
expect "nothing to offer for a size" "" gyrel-render --size 6

cd "$work"
touch 'pic one.png' pic.bmp other.png
expect "files for -o" $'pic.bmp\npic one.png' gyrel-render -o pic
# As bash splits "--output=p".
mapfile -t offered < <(completions gyrel-render --output = p)
[ "${#offered[@]}" = 2 ] && printf '%s\n' "${offered[@]}" | grep -qxF 'pic one.png' ||
  fail "--output= offers ${offered[*]}: a name with a blank is one word"
expect "files for --from" "other.png" gyrel-render --from o
exit $failed

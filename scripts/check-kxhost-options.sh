#!/usr/bin/env bash
# scripts/check-kxhost-options.sh KXHOST LIBKXVIDEO
# kxhost's own answers: --help, -h and --version exit 0 on standard output, a
# bad option exits 2 with a message, and one short script plays in both
# output forms. Run by CTest (kxhost_command_line).
set -uo pipefail
kxhost=$1 lib=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
bad() {
  echo "kxhost_command_line: $1" >&2
  fail=1
}

for help in --help -h; do
  "$kxhost" "$help" >"$dir/out" 2>"$dir/err" </dev/null
  rc=$?
  [ "$rc" = 0 ] || bad "$help exits $rc"
  grep -q -- '--json' "$dir/out" || bad "$help does not explain --json"
  [ -s "$dir/err" ] && bad "$help writes to standard error"
done
"$kxhost" --version >"$dir/out" </dev/null || bad "--version fails"
grep -Eq '^kxhost [0-9]+\.[0-9]+' "$dir/out" || bad "--version prints $(cat "$dir/out")"

for args in "--bogus" "--size" "--size 12" "--origin 1x2" "a.kxs b.kxs"; do
  # shellcheck disable=SC2086 # each case is a list of words
  "$kxhost" $args >"$dir/out" 2>"$dir/err" </dev/null
  rc=$?
  [ "$rc" = 2 ] || bad "'$args' exits $rc, not 2"
  grep -q '^kxhost: ' "$dir/err" || bad "'$args' says nothing on standard error"
done

# On a terminal with no script named, it says that it reads one from there
# (script(1) gives it a terminal; Ctrl-D ends the empty script).
if command -v script >/dev/null; then
  printf '\004' | KX_HOME=$dir/home script -qc "$(printf '%q --register %q' "$kxhost" "$lib")" /dev/null >"$dir/tty" 2>&1
  grep -q 'reading a script from standard input' "$dir/tty" || bad "no word of standard input on a terminal"
fi
"$kxhost" --register "$lib" </dev/null 2>"$dir/err" >/dev/null || bad "an empty script from a pipe fails"
[ -s "$dir/err" ] && bad "kxhost speaks of standard input when it is no terminal"

cat >"$dir/script.kxs" <<'KXS'
# The control's version, then a login whose event is long.
{"MainType":28}
{"MainType":3,"Data":{"IP":"127.0.0.1","Port":6000,"UserName":"admin","Password":"admin123","Lan":0}}
{"host":"wait","match":{"MainType":0,"SubType":101}}
{"MainType":4}
KXS
"$kxhost" --register "$lib" "$dir/script.kxs" >"$dir/readable" || bad "the readable run fails"
grep -q '^# The control.s version' "$dir/readable" || bad "the readable run leaves out the script's comment"
grep -q '^command 28 answered {' "$dir/readable" || bad "no readable line for command 28"
grep -Eq '^event 0/101 \{.*\.\.\. \([0-9]+ (bytes|KB)\)$' "$dir/readable" || bad "the login event is not cut with its size"
awk 'length > 160 { exit 1 }' "$dir/readable" || bad "a readable line is longer than 160 characters"

"$kxhost" --json --register "$lib" "$dir/script.kxs" >"$dir/json" || bad "the --json run fails"
grep -q '^{"answer":' "$dir/json" || bad "--json prints no answer line"
grep -q '"event":"SendMsgToWeb"' "$dir/json" || bad "--json prints no event line"
grep -qv '^{' "$dir/json" && bad "--json prints a line that is no JSON object"

[ "$fail" = 0 ] || { cat "$dir/readable" "$dir/json" >&2; exit 1; }
echo "kxhost_command_line: as expected"

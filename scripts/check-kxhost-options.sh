#!/usr/bin/env bash
# scripts/check-kxhost-options.sh KXHOST LIBKXVIDEO
# kxhost's own answers: --help, -h and --version exit 0 on standard output, a
# bad option exits 2 with a message, a bad script line exits 1 with one, and
# one short script plays in both output forms. Run by CTest (kxhost_command_line).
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

# Bad lines: each script stops at its bad line with status 1 and says why on
# standard error, and nothing ends kxhost otherwise. One row a script: what
# standard error must hold, a tab, then the script's lines, tab-separated.
# The pane's menu row runs its bad line inside the open menu.
"$kxhost" --register "$lib" >/dev/null <<KXS || bad "no screenshot to check pixels in"
{"host":"screenshot","path":"$dir/shot.png"}
KXS
pixels="{\"host\":\"pixels\",\"path\":\"$dir/shot.png\""
# Live video on one pane of the demo recorder.
live='{"MainType":3,"Data":{"IP":"127.0.0.1","Port":6000,"UserName":"admin","Password":"admin123","Lan":0}}	{"host":"let","name":"id","from":"answer","path":"Data.DeviceID"}	{"host":"wait","match":{"MainType":0,"SubType":101}}	{"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":1}}}	{"MainType":5,"SubType":6,"Data":{"ID":"$id","chnArr":[0]}}'
paneMenu='{"MainType":1,"Data":{"ClientName":"YUX"}}	{"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":4}}}	{"MainType":5,"SubType":50005,"Data":{"Channel":0}}'
while IFS=$'\t' read -r want lines; do
  tr '\t' '\n' <<<"$lines" >"$dir/bad.kxs"
  "$kxhost" --register "$lib" "$dir/bad.kxs" >"$dir/out" 2>"$dir/err" </dev/null
  rc=$?
  [ "$rc" = 1 ] || bad "'$lines' exits $rc, not 1"
  grep -qF -- "kxhost: $want" "$dir/err" || bad "'$lines' does not say 'kxhost: $want': $(cat "$dir/err")"
done <<ROWS
line 2 is not a JSON object	{"MainType":28}	{"host":
line 1 uses \$nobody, which no let has set	{"MainType":"\$nobody"}
line 1 names no control b	{"on":"b","MainType":28}
line 1: "on" is not a text	{"on":5,"MainType":28}
line 1: "host" is not a text	{"host":5}
line 1: the pixels step's "rect" is not 4 integers	$pixels,"rect":["x",0,10,10]}
line 1: the pixels step's "rect" is not 4 integers	$pixels,"rect":[0,0,10]}
line 1: the pixels step's "rect" is not 4 integers	$pixels,"rect":[0,0,1e10,10]}
line 1: the pixels step's "colours" is not an object	$pixels,"colours":9}
line 1: the pixels step's "share.rgb" is not 3 integers	$pixels,"share":{"rgb":[0,"0",0]}}
line 1: the pixels step's "share.max" is not a number	$pixels,"share":{"max":"1"}}
line 1: the pixels step's "like.at" is not 2 integers	$pixels,"like":{"at":[true,0]}}
pixels of $dir/shot.png: the rectangle lies outside the picture	$pixels,"rect":[2147483647,0,10,10]}
line 4: the pixels step's "rect" is not 4 integers	$paneMenu	$pixels,"rect":["x",0,10,10]}	{"host":"menu","choose":1}
line 1: the sleep step's "ms" is not an integer	{"host":"sleep","ms":"100"}
line 1: the sleep step's "ms" is not an integer	{"host":"sleep","ms":null}
line 1: the wait step's "timeout" is not an integer	{"host":"wait","timeout":true}
line 1: the wait step's "match" is not an object	{"host":"wait","match":[1]}
line 1: the mouse step's "keys" is not a list of texts	{"host":"mouse","action":"move","keys":"shift"}
line 1: the mouse step's "x" is not an integer	{"host":"mouse","action":"move","x":"10"}
line 1: the menu step's "choose" is not a command id from 1 to 65535 or an item's text	{"host":"menu","choose":[12]}
line 1: the played step's "from.Year" is not an integer	{"host":"played","from":{"Year":"2024"}}
line 1: the written step's "type" is not an integer from 0 to 4294967295	{"host":"written","type":-1}
line 1: the dialog step's "cancel" is not true or false	{"host":"dialog","cancel":1}
line 1: the let step's "name" is not a text	{"host":"let","name":7}
line 1: the control step's "create" is not a text	{"host":"control","create":true}
line 1: the drop step's "port" is not an integer	{"host":"drop","port":"6000"}
line 1: the sleep step has no member "msx"	{"host":"sleep","ms":10,"msx":5}
line 1: the wait step has no member "timout"	{"host":"wait","match":{"MainType":99},"timout":60000}
line 1: the pixels step has no member "share.rgbx"	$pixels,"share":{"rgbx":[0,0,0]}}
line 1: the pointer step has no member "x"	{"host":"pointer","x":1}
line 1: the played step has no member "from.Year"	{"host":"played","from.Year":2026}
line 1: the played step's "from.Year" is not an integer from 1 to 9999	{"host":"played","from":{"Year":300000,"Month":1,"Day":1},"frames":1,"timeout":100}
line 1: the played step's "from.Year" is not an integer from 1 to 9999	{"host":"played","from":{"Year":-2147483648}}
line 1: the played step's "from.Month" is not an integer from 1 to 12	{"host":"played","from":{"Year":2026,"Month":-2147483648}}
line 1: the played step's "from.Day" is not an integer from 1 to 31	{"host":"played","from":{"Year":2026,"Month":1,"Day":0}}
line 1: the played step's "from.Second" is not an integer from 0 to 59	{"host":"played","from":{"Year":2026,"Second":2147483647}}
the played step's "from" names no date, or a day its month does not have	{"host":"played","from":{"Year":2026,"Month":2,"Day":29}}
line 1: the pixels step's "share.rgb" is not 3 integers from 0 to 255	$pixels,"share":{"rgb":[-2147483648,0,0]}}
line 1: the pixels step's "share.rgb" is not 3 integers from 0 to 255	$pixels,"share":{"rgb":[0,256,0]}}
line 1: the pixels step's "share.rgb" is not 3 integers from 0 to 255	$pixels,"share":{"rgb":[0,0,-1]}}
line 1: the pixels step's "share.tolerance" is not an integer from 0 to 255	$pixels,"share":{"tolerance":-2147483648}}
line 1: the mouse step's "x" is not an integer from -32768 to 32767	{"host":"mouse","action":"move","x":2147483647}
line 1: the mouse step's "y" is not an integer from -32768 to 32767	{"host":"mouse","action":"move","y":-32769}
players drew no 2147483647 pictures within 1000 ms	$live	{"host":"drawn","frames":1,"timeout":30000}	{"host":"drawn","frames":2147483647,"timeout":1000}
line 1: the pixels step's "rect" is not 4 integers	$pixels,"rect":[2147483647.5,0,10,10]}
line 1: the pixels step's "like.at" is not 2 integers	$pixels,"like":{"at":[0.5,0]}}
line 1: the pixels step's "share.rgb" is not 3 integers	$pixels,"share":{"rgb":[0,0,254.5]}}
line 1: the written step's "type" is not an integer from 0 to 4294967295	{"host":"written","type":4294967294.5}
line 1: the menu step's "choose" is not a command id from 1 to 65535 or an item's text	{"host":"menu","choose":1.5}
pixels of $dir/shot.png: only 	$pixels,"rect":[0,0,1e1,10.0],"colours":{"min":1000}}
line 1: no menu opened to take the choice "Refresh"	{"host":"menu","choose":"Refresh"}
line 1: no menu took the choice "Refresh" before line 2 chose again	{"host":"menu","choose":"Refresh"}	{"host":"menu","choose":2}
line 1: the menu that opened has no item "No such item" to choose	{"host":"menu","choose":"No such item"}	$paneMenu
control a is the page's first: it stays until the script ends	{"host":"control","close":"a"}
the page has no control b to close	{"host":"control","close":"b"}
no control a was made: the page has one of that name	{"host":"control","create":"a"}
ROWS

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

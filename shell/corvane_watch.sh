# Sourced after display.sh by every window test that runs Corvane (through
# corvane_run.sh, or its own start): the helpers that watch the running
# program through its state file ($scratch/state) and drive it by signals.
# Needs `corvane` (its process id) and `shots` (may be empty).
#
# The program rewrites its state file ($scratch/state, key=value lines) every
# 200 ms in one piece, each screenshot's figures with its count: a wait on a
# value there is a wait on what the window showed.

# shoot [NAME]: a new screenshot, kept as SHOTS/NAME.png. Once the state
# file counts it, the figures there are this screenshot's: it waits that
# long, as a loaded machine may take many seconds to take one (until then
# the rectangles there are an earlier page's).
shoot() {
  local n; n=$(state shots)
  kill -USR1 "$corvane"
  wait_for 60 sh -c "! grep -qx 'shots=$n' '$scratch/state'"
  [ -n "${1:-}" ] && [ -n "$shots" ] && cp "$scratch/shot.png" "$shots/$1.png"
  return 0
}
# title_is [-F] TITLE [SECONDS]: waits until the page's title is TITLE, a
# regular expression (-F: the text itself).
title_is() {
  local how=-qx
  [ "$1" = -F ] && how=-qxF && shift
  wait_for "${2:-30}" grep -s "$how" -e "page_title=$1" "$scratch/state"
}
# type_into X Y ID TEXT: TEXT typed into the page's field ID (the mouse on
# it at X,Y) in place of what it held; an empty TEXT empties it. A web view
# may hand keys on ahead of a click it is still handling, and a click ahead
# of keys: the keys go once the page has handled the click and its field ID
# has the keyboard, and it returns once ID holds TEXT. What the page handled
# is in $scratch/state.page, written by the web process.
type_into() {
  local clicks
  handled() { [ "$(page_state clicks)" -gt "$clicks" ] 2>/dev/null && [[ "$(page_state field)" == "$1="* ]]; }
  # The clicks counted are all of the steps before.
  page_written || return 1
  clicks=$(page_state clicks)
  xdotool mousemove "$1" "$2" click 1
  wait_for 30 handled "$3" || return 1
  xdotool key ctrl+a BackSpace
  [ -z "$4" ] || xdotool type --delay 60 "$4"
  wait_for 30 grep -sqxF "field=$3=$4" "$scratch/state.page"
}
page_state() { sed -n "s/^$1=//p" "$scratch/state.page" 2>/dev/null; }
# page_written: waits for two writes of $scratch/state.page after the steps
# before (a new document counts its own): what it says then covers them all.
page_written() {
  local seq now changes=0
  seq=$(page_state seq)
  fresh() {
    now=$(page_state seq)
    [ -n "$now" ] && [ "$now" != "$seq" ] && seq=$now && changes=$((changes + 1))
    [ "$changes" -ge 2 ]
  }
  wait_for 30 fresh
}
# look ID...: what the page shows of its elements of those ids, read by the
# web process (look_ID in $scratch/state.page: shown or not, enabled or not,
# bold or not, the font's size, a bar's value, the words), as one line
# "ID: ... | ID: ...", once it has written them twice after the steps
# before. Drawn text compared as pixels differs by a level of anti-aliasing
# from one paint to the next; what the page says it shows does not.
look() {
  local id line=""
  printf '%s\n' "$@" > "$scratch/state.looks"
  page_written || { echo "(the page's state was not written)"; return 1; }
  for id; do line+="${line:+ | }$id: $(page_state "look_$id")"; done
  echo "$line"
}
# probe [RECT...]: the rectangles x,y,w,h (screen pixels) the following
# screenshots describe, as probeK=HASH,WHITE for K from 0 (WHITE: how many
# near-white pixels, text drawn in white); none: no more.
probe() { printf '%s\n' "$@" > "$scratch/state.probes"; }
# moves SECONDS NAME KEY...: waits until the hash under each state KEY
# (controlN_hash, probeK) has changed since the first screenshot that had
# it: video plays there, a new picture was composed. The screenshots are
# kept as NAME.
moves() {
  local seconds=$1 keep=$2; shift 2
  local -A first=()
  changed() {
    shoot "$keep"
    local key h all=0
    for key in "$@"; do
      h=$(state "$key" | cut -d, -f1)
      [ -z "${first[$key]:-}" ] && first[$key]=$h
      [ -n "$h" ] && [ "$h" != "${first[$key]}" ] || all=1
    done
    return $all
  }
  wait_for "$seconds" changed "$@"
}
# still NAME: screenshots until two in a row are the same picture (painted,
# and nothing more to draw), the last kept as NAME; a screen that never
# settles fails. A field just typed into blinks its caret until GTK's blink
# time-out (10 s), longer on a loaded machine under the sanitizers: the wait
# is long enough for that.
still() {
  rm -f "$scratch/still.png"
  same() {
    shoot "$1"
    cmp -s "$scratch/shot.png" "$scratch/still.png" && return 0
    cp "$scratch/shot.png" "$scratch/still.png"
    return 1
  }
  wait_for 90 same "$1" || fail "$1: the screen did not settle"
}
# shoot_new NAME: screenshots until the screen differs from the one taken
# before the action (its dark pixels in $before), the last kept as NAME.
shoot_new() {
  differs() { shoot; [ "$(state dark_pixels)" != "$before" ]; }
  wait_for 10 differs
  shoot "$1"
}
# Recorders that a test takes away and brings back when it says: flag_files
# PORT gives the members of the profile of the recorder at PORT that name
# its switches, files in the scratch folder (outside the drive folders that
# a page may write to). away PORT takes it away (its links drop and logins
# find no device), back PORT brings it back (the control's next try, about a
# second later, gets in), refuse PORT has it refuse the account at every
# login from then on.
flag_files() { printf '"awayWhile": "%s/away-%s", "refuseWhile": "%s/refuse-%s"' "$scratch" "$1" "$scratch" "$1"; }
away() { : >"$scratch/away-$1"; }
back() { rm -f "$scratch/away-$1"; }
refuse() { : >"$scratch/refuse-$1"; }
open_url() { echo "$1" > "$scratch/state.open"; kill -USR2 "$corvane"; }
open_page() { open_url "file://$scratch/www5/$1"; }
# on_button: the login page's button, reached by Tab (Enter never reaches a
# page); then `press space` logs in. The page lists each key it receives in
# its title, a key pressed in the password field as a dot: Tabs go one at a
# time, each waited for, until one was pressed in the password field, which
# leaves the focus on the button, wherever it started.
key_seen() { [ "$(state page_title)" != "$sent_after" ]; }
# The keys go only to Corvane's window (`wid`), once it has the keyboard.
press() { sent_after=$(state page_title); key_to "$wid" "$1" && wait_for 60 key_seen; }
on_button() {
  local i
  for ((i = 0; i < 30; i++)); do
    press Tab || return 1
    [[ "$(state page_title)" == *"keys: "*"•" ]] && return 0
  done
  return 1
}

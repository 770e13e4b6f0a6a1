#!/usr/bin/env bash
# records_window_test.sh CORVANE [SHOTS]
# The records page while the device's link drops and comes back, used as a
# person does under a private Xvfb. The test takes the recorder at the
# page's address away while a download runs, and brings it back (away and
# back, corvane_watch.sh): the download then fails, said with why; while the
# link is lost the buttons that need the device say what they did not do
# and send nothing; once it is back the page says so (and no month is said
# to have no records), and a month typed into the month field as the hint
# says is searched. Then a record waits behind another when the link drops:
# "Cancel every download" leaves the button and the note on downloads as
# they were before any download. Screenshots are left in SHOTS.
set -uo pipefail
program=$(readlink -f "$1")
shots=${2:-}
scratch=$(mktemp -d /tmp/corvane-records-XXXXXX)
name=records
. "$(dirname "$0")/display.sh"
. "$(dirname "$0")/corvane_run.sh"
# In place of the built-in recorder: an hour on each channel on the 10th
# and the 11th of a month long past, whatever the clock reads; at one times
# real time an hour's download runs well past the drop.
cat > "$scratch/recorder.json" <<JSON
{"name": "Records recorder", "address": "127.0.0.1", "port": 6000, "kind": 4, "channels": 4,
 "accounts": [{"user": "admin", "password": "admin123", "admin": true}],
 "deviceInfo": {"DeviceName": "Records NVR", "ChannelNum": 4},
 $(flag_files 6000),
 "records": {"days": 0, "downloadSpeed": 1, "segments": [
   {"begin": "2026-03-10 10:00:00", "end": "2026-03-10 11:00:00", "type": 1},
   {"begin": "2026-03-11 14:00:00", "end": "2026-03-11 15:00:00", "type": 1}]}}
JSON
export KX_DEVICE_PROFILES="$scratch/recorder.json"
start_corvane
activate "$wid" || fail "the window did not take the keyboard"

open_page "records.html?day=2026-03-10"
title_is "Records: 4 records found\." 60 || fail "records: $(state page_title)"
# "Cancel every download" and the note on downloads as the page shows them
# (enabled or not, bold or not, their words), and a screenshot of them once
# the screen has settled, the pointer away from them.
looks() {
  xdotool mousemove 1200 780
  still "$1"
  look stopAll leaving
}
# Whether they are shown, enabled and bold, without the words.
states() { sed -E 's/, [0-9]+px(: [^|]*)?( \||$)/\2/g' <<<"$1"; }
idle=$(looks records-idle)
check "before any download: the button disabled, the note plain" "$(states "$idle")" \
  "stopAll: shown, disabled, plain | leaving: shown, plain"
# Record 1's Download (the first row's button).
xdotool mousemove 996 228 click 1
title_is "Records: Downloading record 1: [0-9]* %\." 30 && echo "ok: record 1 downloads" || fail "download: $(state page_title)"
address="the link to the device at 127.0.0.1:6000"
away 6000
title_is -F "Records: Record 1 failed: $address is lost (status 2)." 60 \
  && echo "ok: the download under way when the link dropped failed, said with why" \
  || fail "the download at the drop: $(state page_title)"
still records-link-lost
# LOST X Y WORDS: while the link is lost a click at X,Y says WORDS and why,
# and sends nothing: record 2's Download (first: longer words push the
# table down), the month's days, the day's records.
lost() {
  local calls
  calls=$(state calls)
  xdotool mousemove "$1" "$2" click 1
  title_is -F "Records: $3: $address is lost (status 2); nothing was sent." && echo "ok: while the link is lost: $3" \
    || fail "while the link is lost, $3: $(state page_title)"
  check "$3: nothing sent" "$(state calls)" "$calls"
}
lost 996 262 "Record 2 was not downloaded"
lost 219 63 "The month was not searched"
lost 514 63 "The records of 2026-03-10 were not searched"
# Back: said, and it stands (nothing was under way); no month said empty.
back 6000
title_is -F "Records: The link to the device at 127.0.0.1:6000 is back." 60 \
  && echo "ok: the link back said" || fail "back: $(state page_title)"
still records-link-back
check "the download folder holds no file" "$(ls -A "$scratch/home/drives/C/KxVideo/Download/127.0.0.1" 2>/dev/null)" ""
# The month field is a text field written as its hint says.
type_into 110 63 month 2026-03 || fail "the month field did not take 2026-03: $(page_state field)"
xdotool mousemove 219 63 click 1
title_is -F "Records: Days with records in 2026-03: 10, 11." 30 && echo "ok: the month typed is searched once back" \
  || fail "the month once back: $(state page_title)"
still records-month-typed
# Records 1 and 2 asked for, 2 waiting behind 1, when the link drops: 1
# fails and 2 waits for the link's return. "Cancel every download" then
# leaves nothing running: its button disabled and the note not bold, as
# before any download.
xdotool mousemove 996 228 click 1
title_is "Records: Downloading record 1: [0-9]* %\." 30 || fail "record 1 again: $(state page_title)"
# The page handles a click before the link's drop that comes after it.
clicks=$(page_state clicks)
xdotool mousemove 996 262 click 1
handled() { [ "$(page_state clicks)" -gt "$clicks" ] 2>/dev/null; }
wait_for 30 handled || fail "record 2's Download: no click handled"
away 6000
title_is -F "Records: ${address^} is lost (status 2): the waiting records download once it is back." 60 \
  && echo "ok: record 2 waits for the link" || fail "record 2 waiting: $(state page_title)"
check "record 2 waiting: the button enabled, the note bold" "$(states "$(look stopAll leaving)")" \
  "stopAll: shown, enabled, plain | leaving: shown, bold"
xdotool mousemove 329 91 click 1
title_is -F "Records: Every download cancelled." || fail "cancel every download: $(state page_title)"
check "after \"Cancel every download\" while the link is down: its button and the note as before any download" \
  "$(looks records-cancelled-while-lost)" "$idle"
back 6000
title_is -F "Records: The link to the device at 127.0.0.1:6000 is back." 60 || fail "back again: $(state page_title)"
check "the download folder holds no file once back" "$(ls -A "$scratch/home/drives/C/KxVideo/Download/127.0.0.1" 2>/dev/null)" ""

wmctrl -i -c "$wid"
wait_for 60 sh -c "! kill -0 $corvane 2>/dev/null" || { fail "Corvane did not end"; finish; }
wait "$corvane"
check "exit status" "$?" 0
finish

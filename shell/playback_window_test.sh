#!/usr/bin/env bash
# playback_window_test.sh CORVANE [SHOTS]
# The playback page plays the day it says, used as a person does under a
# private Xvfb. First the test takes the device away twice while a day
# plays, and brings it back (away and back, corvane_watch.sh): the loss is
# said, and once the link is back the day plays on from where it stood; the
# second time Stop stops it while the link is lost, "Search and play" then
# says that it searched nothing and sends nothing, and once the link is back
# it plays again. A day whose play has shown nothing yet when the link
# drops plays once back from where it started. Then, with the link up: The
# recorder at the page's address holds records of its own
# on past days, each day at its own hours, so that the played time (the
# video's own clock, as the page's title shows it) tells which day plays:
# a day plays; another day typed into the day field and searched plays that
# day; the field changed without a search, a click on the time line seeks
# within the day that plays; a day whose second channel alone has records
# plays that channel; a field that holds no day is said and stops nothing;
# a click where nothing is recorded is said (a gap: it plays from the next
# record; nothing later: no seek); after Stop a click on the time line seeks
# nowhere; a channel that ends before the other is said, its pane standing on
# its own last picture, and so is the end of the whole; two clicks on the
# time line 100 ms apart play the second time clicked on both panes, none
# standing on a picture of before. Screenshots are left in SHOTS.
set -uo pipefail
program=$(readlink -f "$1")
shots=${2:-}
scratch=$(mktemp -d /tmp/corvane-playback-XXXXXX)
name=playback
. "$(dirname "$0")/display.sh"
. "$(dirname "$0")/corvane_run.sh"
# In place of the built-in recorder: days long past, whatever the clock
# reads (a recorder holds records up to the present only). Channel 1 and 2
# on the 10th at 10:00 and on the 11th at 14:00, channel 2 alone on the 12th
# at 09:00; on the 13th both from 10:00, channel 1 for 10 s, channel 2 for 25;
# on the 14th both from 10:00, the first second held back for ten minutes;
# on the 15th both from 10:00 to 11:00. The recorder's main stream is
# 1920x1080, as a camera's: it takes longer to encode a recorded second than
# the seeks of two clicks 100 ms apart take to reach the control (some 200
# ms apart).
cat > "$scratch/recorder.json" <<JSON
{"name": "Playback recorder", "address": "127.0.0.1", "port": 6000, "kind": 4, "channels": 4,
 "accounts": [{"user": "admin", "password": "admin123", "admin": true}],
 "deviceInfo": {"DeviceName": "Playback NVR", "ChannelNum": 4},
 $(flag_files 6000),
 "streams": [{"width": 1920, "height": 1080}],
 "records": {"days": 0, "stalls": [{"at": "2026-03-14 10:00:00", "ms": 600000}], "segments": [
   {"begin": "2026-03-14 10:00:00", "end": "2026-03-14 11:00:00", "type": 1},
   {"begin": "2026-03-10 10:00:00", "end": "2026-03-10 11:00:00", "type": 1},
   {"begin": "2026-03-11 14:00:00", "end": "2026-03-11 15:00:00", "type": 1},
   {"begin": "2026-03-15 10:00:00", "end": "2026-03-15 11:00:00", "type": 1},
   {"channel": 1, "begin": "2026-03-12 09:00:00", "end": "2026-03-12 09:30:00", "type": 1},
   {"channel": 0, "begin": "2026-03-13 10:00:00", "end": "2026-03-13 10:00:10", "type": 1},
   {"channel": 1, "begin": "2026-03-13 10:00:00", "end": "2026-03-13 10:00:25", "type": 1}]}}
JSON
export KX_DEVICE_PROFILES="$scratch/recorder.json"
start_corvane
activate "$wid" || fail "the window did not take the keyboard"

# type_day DAY: DAY typed into the day field in place of what it held.
type_day() { type_into 97 63 day "$1" || fail "the day field did not take \"$1\": $(page_state field)"; }
search() { xdotool mousemove 347 63 click 1; }
# line_x HOUR MINUTE: where the time line's first row shows that time (its
# ruler runs from 0:00 to 24:00 with 30 pixels at either end), as "X Y".
line_x() {
  local lx ly lw lh
  IFS=, read -r lx ly lw lh <<<"$(state control1)"
  echo "$((lx + 30 + (lw - 60) * ($1 * 60 + $2) / 1440)) $((ly + 28))"
}
# at_line HOUR MINUTE: a click there.
at_line() {
  shoot
  xdotool mousemove $(line_x "$1" "$2") click 1
}

open_page "playback.html?day=2026-03-10"
title_is "Playback: Playing from 10:00:00 on 2026-03-10\. (at 10:[0-9:]*)" 90 \
  && echo "ok: the day of the address plays ($(state page_title))" || fail "first day: $(state page_title)"
lost="The link to the device at 127\.0\.0\.1:6000 is lost (status 2): the control is reconnecting\. The playback stops with it\."
back="The link to the device at 127.0.0.1:6000 is back."
away 6000
title_is "Playback: $lost (at 10:[0-9:]*)" 60 && echo "ok: the loss said while a day plays ($(state page_title))" \
  || fail "the loss: $(state page_title)"
still playback-link-lost
back 6000
title_is "Playback: The link to the device at 127\.0\.0\.1:6000 is back\. Playing from 10:[0-9:]* on 2026-03-10\. (at 10:[0-9:]*)" 60 \
  && echo "ok: once back the day plays on from where it stood ($(state page_title))" || fail "back: $(state page_title)"
moves 30 playback-link-back control0_hash || fail "the video does not move once back"
# The second drop: Stop works while the link is lost; a search sends nothing.
away 6000
title_is "Playback: $lost (at 10:[0-9:]*)" 60 || fail "the second loss: $(state page_title)"
xdotool mousemove 439 63 click 1
title_is "Playback: Stopped\." && echo "ok: Stop while the link is lost" || fail "Stop while lost: $(state page_title)"
calls=$(state calls)
search
title_is -F "Playback: 2026-03-10 was not searched: the link to the device at 127.0.0.1:6000 is lost (status 2); nothing was sent." \
  && echo "ok: a search while the link is lost is said" || fail "search while lost: $(state page_title)"
check "a search while the link is lost: nothing sent" "$(state calls)" "$calls"
back 6000
title_is -F "Playback: $back" 60 && echo "ok: the link back said" || fail "the second back: $(state page_title)"
search
title_is "Playback: Playing from 10:00:00 on 2026-03-10\. (at 10:[0-9:]*)" 90 \
  && echo "ok: a search once back plays ($(state page_title))" || fail "search once back: $(state page_title)"
# The 14th's play shows nothing (its first second is held back) when the
# link drops, so no once-a-second look has read where it plays: once back
# it plays from where it started.
type_day 2026-03-14
search
title_is -F "Playback: Playing from 10:00:00 on 2026-03-14." 90 || fail "the 14th: $(state page_title)"
away 6000
title_is -F "Playback: The link to the device at 127.0.0.1:6000 is lost (status 2): the control is reconnecting. The playback stops with it." 60 \
  || fail "the 14th's loss: $(state page_title)"
back 6000
title_is -F "Playback: $back Playing from 10:00:00 on 2026-03-14." 60 \
  && echo "ok: a play that showed nothing before the drop plays once back from where it started" \
  || fail "the 14th once back: $(state page_title)"
# Another day searched while one plays: what played stops, the new day
# plays, and the video's clock says so.
type_day 2026-03-11
search
title_is "Playback: Playing from 14:00:00 on 2026-03-11\. (at 14:[0-9:]*)" 90 \
  && echo "ok: another day searched while one plays plays that day ($(state page_title))" \
  || fail "another day searched: $(state page_title)"
shoot playback-another-day
# The field changed without a search: a click at 14:30 of the time line
# (which shows the 11th's records) seeks within the 11th.
type_day 2026-03-10
at_line 14 30
title_is "Playback: Seek to 14:[23][0-9:]* on channel 1\. (at 14:[23][0-9:]*)" 60 \
  && echo "ok: the time line seeks within the day that plays ($(state page_title))" \
  || fail "seek after the field changed: $(state page_title)"
shoot playback-seek-played-day
# Where nothing is recorded: at 12:00, before the day's record, it plays from
# 14:00; at 20:00, after every record, nothing is sent and the 11th plays on.
at_line 12 0
title_is "Playback: Seek to 1[12]:[0-9:]* on channel 1\. Nothing is recorded there: it plays from 14:00:00\. (at 14:0[0-9:]*)" 60 \
  && echo "ok: a seek into a gap is said ($(state page_title))" || fail "seek into a gap: $(state page_title)"
at_line 20 0
title_is "Playback: Nothing is recorded at [12][90]:[0-9:]* or later on 2026-03-11: no seek\. (at 14:0[0-9:]*)" \
  && echo "ok: a seek past every record is said ($(state page_title))" || fail "seek past the records: $(state page_title)"
# A field that holds no day: said, and what plays goes on.
type_day 2026-02-30
search
title_is "Playback: The day \"2026-02-30\" in the day field does not exist\. (at 14:[0-9:]*)" \
  && echo "ok: a day that does not exist is said, and the 11th plays on" || fail "no day: $(state page_title)"
# A day whose second channel alone has records: that channel plays.
type_day 2026-03-12
search
title_is "Playback: Playing from 09:00:00 on 2026-03-12\. (at 09:[0-9:]*)" 90 \
  && echo "ok: the day of one channel plays ($(state page_title))" || fail "one channel: $(state page_title)"
shoot playback-one-channel
# Stopped, a click on the time line seeks nowhere.
xdotool mousemove 439 63 click 1
title_is "Playback: Stopped\." || fail "Stop: $(state page_title)"
at_line 9 15
title_is -F "Playback: Nothing plays: press \"Search and play\" first." \
  && echo "ok: nothing to seek in after Stop" || fail "seek after Stop: $(state page_title)"
# Channel 1 ends 15 s before channel 2: its end is said while channel 2 plays
# on, and the title's time (channel 1's pane) stands on its last picture
# while the group's clock runs on to the end of the whole.
type_day 2026-03-13
search
title_is "Playback: Channel 1's records end at 10:00:09; channel 2 plays on\. (at 10:00:[01][0-9])" 90 \
  && echo "ok: a channel's end is said ($(state page_title))" || fail "a channel's end: $(state page_title)"
title_is -F "Playback: The playback of 2026-03-13 ended at 10:00:24. (at 10:00:09)" 90 \
  && echo "ok: the end said, the ended pane on its own last picture ($(state page_title))" \
  || fail "the end: $(state page_title)"
still playback-ended
# Two clicks on the time line 100 ms apart, as a person who clicks twice:
# while the 15th plays from 10:00:00, at 10:48 and back at 10:00. Each
# stream has 10:00 at hand but must encode 10:48, so the second seek often
# overtakes the first on one stream or the other; every pane must play 10:00
# rather than 10:48, or stand on the picture it showed before (the group's
# clock then stands for good). The played time the page shows must read
# 10:00 again (it read 10:00:10 and on before the clicks), and each pane's
# picture, below its title (which shows the page's time, not the pane's),
# must move on.
type_day 2026-03-15
search
title_is "Playback: Playing from 10:00:00 on 2026-03-15\. (at 10:00:[1-5][0-9])" 90 \
  || fail "the 15th: $(state page_title)"
shoot
read -r x1 y1 <<<"$(line_x 10 48)"
read -r x2 y2 <<<"$(line_x 10 0)"
xdotool mousemove "$x1" "$y1" click 1 sleep 0.1 mousemove "$x2" "$y2" click 1
title_is "Playback: Seek to 10:00:00 on channel 1\. (at 10:00:0[0-9])" 60 \
  && echo "ok: two clicks 100 ms apart play the second ($(state page_title))" \
  || fail "two clicks 100 ms apart: $(state page_title)"
IFS=, read -r vx vy vw vh <<<"$(state control0)"
probe "$((vx + 16)),$((vy + 30)),$((vw / 2 - 32)),$((vh / 2 - 40))" \
      "$((vx + vw / 2 + 16)),$((vy + 30)),$((vw / 2 - 32)),$((vh / 2 - 40))"
moves 30 playback-two-clicks probe0 probe1 && echo "ok: both panes play on after the two clicks" \
  || fail "a pane stands after two clicks 100 ms apart: $(state page_title)"
probe

wmctrl -i -c "$wid"
wait_for 60 sh -c "! kill -0 $corvane 2>/dev/null" || { fail "Corvane did not end"; finish; }
wait "$corvane"
check "exit status" "$?" 0
finish

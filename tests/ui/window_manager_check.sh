#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Tarvin on a real X server with a window manager (Xvfb and openbox), seen from
# outside as a user's desktop sees it:
#   - the main window at 0,0 has its frame's lower-left corner, decorations
#     included, at the lower left of the screen's work area, above a panel, so the
#     push buttons are whole on screen;
#   - dialogs 300, 400 and 500 keep their size when the window manager is asked
#     to resize them;
#   - a confirmation box opened with an empty title has an empty title;
#   - after a read, the caret that blinks over the first character is a block;
#   - every window's WM_CLASS names the desktop entry;
#   - the frame's maximise button fills the work area, and restoring gives back the
#     first place and size.
#   - started from a launcher (standard error closed), a DISK that cannot be attached
#     is refused in a message box.
# Exits 77 (skipped) when Xvfb, openbox or the X tools are missing.
set -uo pipefail

tarvin=${1:?usage: window_manager_check.sh TARVIN_BINARY}
for tool in Xvfb openbox xdotool xprop xwininfo xmessage xwd sfdisk mkfs.fat; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs "$@" until it succeeds, for at most thirty seconds: a machine busy with other
# suites starts an X client slowly.
wait_for() {
  for _ in $(seq 600); do
    "$@" > /dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}

# The first free display number, as the server itself picks it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
pids+=($!)
wait_for test -s "$work/display" || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

openbox > "$work/openbox.log" 2>&1 &
pids+=($!)
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
  { echo "FAIL: openbox did not start"; exit 1; }

# A panel along the bottom edge, 40 pels high, as a desktop's task bar reserves it.
xmessage -name tarvin-check-panel panel > /dev/null 2>&1 &
pids+=($!)
panel=$(timeout 30 xdotool search --all --sync --classname '^tarvin-check-panel$' 2> /dev/null | head -n1)
[ -n "$panel" ] || { echo "FAIL: the panel did not appear"; exit 1; }
# A busy machine may let the window manager take the panel on only after the strut was
# set, and miss it: the strut is set again until the work area shows it.
room=no
for _ in 1 2; do
  xprop -id "$panel" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "0,0,0,40,0,0,0,0,0,0,0,1023"
  wait_for sh -c 'xprop -root _NET_WORKAREA | grep -q "= 0, 0, 1024, 728"' && { room=yes; break; }
done
[ "$room" = yes ] || { echo "FAIL: the window manager did not leave room for the panel"; exit 1; }

XDG_STATE_HOME="$work/state" QT_QPA_PLATFORM=xcb LD_PRELOAD= "$tarvin" > "$work/tarvin.log" 2>&1 &
tarvin_pid=$!
pids+=($tarvin_pid)

# Only the program's windows, newest last.
program_window() {
  timeout 30 xdotool search --all --sync --onlyvisible --pid "$tarvin_pid" --name "$1" 2> /dev/null | tail -n1
}
# The numbers of a window property, one per line ("_NET_FRAME_EXTENTS" gives left, right, top, bottom).
cardinals() {
  xprop -id "$1" "$2" | sed -n 's/.*= //p' | tr -d ' ' | tr ',' '\n'
}
# A line of "xwininfo" ("Absolute upper-left X", "Width"...).
geometry() {
  xwininfo -id "$1" | sed -n "s/^ *$2: *//p"
}

main=$(program_window '^Tarvin$')
[ -n "$main" ] || { echo "FAIL: the main window did not appear"; cat "$work/tarvin.log"; exit 1; }
# Placed once the window manager has put its decorations on.
wait_for sh -c "xprop -id $main _NET_FRAME_EXTENTS | grep -q ="
sleep 0.2

# 1. The main window at 0,0: the frame's lower-left corner at the work area's.
mapfile -t workarea < <(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d ' ' | tr ',' '\n' | head -n4)
mapfile -t extents < <(cardinals "$main" _NET_FRAME_EXTENTS)
x=$(geometry "$main" "Absolute upper-left X")
y=$(geometry "$main" "Absolute upper-left Y")
width=$(geometry "$main" Width)
height=$(geometry "$main" Height)
frame_left=$((x - extents[0]))
frame_bottom=$((y + height + extents[3]))
work_bottom=$((workarea[1] + workarea[3]))
[ "$frame_left" -eq "${workarea[0]}" ] || fail "main frame's left edge at $frame_left, not ${workarea[0]}"
[ "$frame_bottom" -eq "$work_bottom" ] || fail "main frame's bottom edge at $frame_bottom, not $work_bottom"

# 2. Dialogs keep their template's size: the hints say so and a resize changes nothing.
check_fixed_size() {
  local key=$1 title=$2
  xdotool windowactivate --sync "$main" key --clearmodifiers "$key"
  local dialog
  dialog=$(program_window "^$title\$")
  if [ -z "$dialog" ]; then
    fail "$key did not open \"$title\""
    return
  fi
  local hints before after
  hints=$(xprop -id "$dialog" WM_NORMAL_HINTS)
  local minimum maximum
  minimum=$(sed -n 's/.*minimum size: //p' <<< "$hints")
  maximum=$(sed -n 's/.*maximum size: //p' <<< "$hints")
  [ -n "$minimum" ] && [ "$minimum" = "$maximum" ] || fail "\"$title\": minimum size '$minimum', maximum '$maximum'"
  before="$(geometry "$dialog" Width)x$(geometry "$dialog" Height)"
  xdotool windowsize "$dialog" 900 700
  sleep 0.3
  after="$(geometry "$dialog" Width)x$(geometry "$dialog" Height)"
  [ "$before" = "$after" ] || fail "\"$title\" went from $before to $after"
  # Esc leaves these dialogs open, as the program wants; "~Abbruch" ends them.
  xdotool windowactivate --sync "$dialog" key --clearmodifiers alt+a
  wait_for sh -c "! xwininfo -id $dialog | grep -q IsViewable" || fail "Alt+A did not close \"$title\""
}
check_fixed_size ctrl+p 'Partition auswählen'
check_fixed_size ctrl+s 'Sektor\(en\) auswählen'
check_fixed_size ctrl+u 'Sektorumrechnung'

# Where a push button of the client lies on the screen: the program's rectangle
# counts from the client's lower-left corner.
click_button() {
  local left=$1 bottom=$2 button_width=$3 button_height=$4
  xdotool mousemove $((x + left + button_width / 2)) $((y + height - bottom - button_height / 2)) click 1
}

# The class of a window: its instance and the desktop entry's id.
wm_class() {
  xprop -id "$1" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p'
}
expected_class='"tarvin", "io.github.tarvin.Tarvin"'

# 3. A confirmation with an empty title ("Sektor(en) abspeichern" asks first), which
# names its class all the same.
click_button 200 10 180 30
box=$(timeout 30 xdotool search --all --sync --onlyvisible --pid "$tarvin_pid" --name '^$' 2> /dev/null | tail -n1)
if [ -z "$box" ]; then
  fail "saving asked no confirmation with an empty title"
else
  for property in WM_NAME _NET_WM_NAME _NET_WM_VISIBLE_NAME; do
    value=$(xprop -id "$box" "$property" | sed -n 's/^[^=]*= //p')
    [ -z "$value" ] || [ "$value" = '""' ] || fail "the confirmation's $property is $value"
  done
  [ "$(wm_class "$box")" = "$expected_class" ] || fail "the confirmation's WM_CLASS is '$(wm_class "$box")'"
  xdotool windowactivate --sync "$box" key --clearmodifiers Escape
  wait_for sh -c "! xwininfo -id $box | grep -q IsViewable"
fi

# 4. After a read the caret blinks over the first character as a block: what changes
# between two pictures of the window is a character cell, not a thin line.
click_button 10 10 170 30
sleep 0.3
xwd -silent -id "$main" -out "$work/first.xwd"
header_size=$(od -An -tu4 --endian=big -j0 -N4 "$work/first.xwd" | tr -d ' ')
bytes_per_line=$(od -An -tu4 --endian=big -j48 -N4 "$work/first.xwd" | tr -d ' ')
bits_per_pixel=$(od -An -tu4 --endian=big -j44 -N4 "$work/first.xwd" | tr -d ' ')
colours=$(od -An -tu4 --endian=big -j76 -N4 "$work/first.xwd" | tr -d ' ')
pixels_start=$((header_size + colours * 12))
caret_width=0
for _ in $(seq 10); do
  sleep 0.15
  xwd -silent -id "$main" -out "$work/next.xwd"
  caret_width=$(cmp -l "$work/first.xwd" "$work/next.xwd" |
    awk -v start="$pixels_start" -v line="$bytes_per_line" -v bytes=$((bits_per_pixel / 8)) '
      { offset = $1 - 1 - start; if (offset < 0) next
        column = int((offset % line) / bytes)
        if (!seen || column < low) low = column
        if (!seen || column > high) high = column
        seen = 1 }
      END { print seen ? high - low + 1 : 0 }')
  [ "$caret_width" -gt 0 ] && break
done
[ "$caret_width" -ge 4 ] || fail "the caret after a read is $caret_width pels wide"

# 5. Every window names the desktop entry as its class, so a task bar finds the entry's
# icon (the box without a title was checked above).
[ "$(wm_class "$main")" = "$expected_class" ] || fail "the main window's WM_CLASS is '$(wm_class "$main")'"

# 6. The frame's maximise button fills the work area; pressed again it gives back the
# first place and size. The window manager's title bar ends in its iconify, maximise
# and close buttons (openbox's layout "NLIMC"): small square windows of the decoration.
frame_rectangle() {
  local ex
  mapfile -t ex < <(cardinals "$main" _NET_FRAME_EXTENTS)
  echo "$(($(geometry "$main" "Absolute upper-left X") - ex[0])),$(($(geometry "$main" "Absolute upper-left Y") - ex[2]))" \
    "$(($(geometry "$main" Width) + ex[0] + ex[1]))x$(($(geometry "$main" Height) + ex[2] + ex[3]))"
}
press_maximise() {
  local decoration button
  decoration=$(xwininfo -id "$main" -tree | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  # Lines "WxH+X+Y  +AX+AY" of shown square windows; the maximise button is the second
  # from the right.
  button=$(xwininfo -id "$decoration" -tree | sed -n 's/.* \([0-9]*\)x\1+[1-9][0-9]*+[0-9]*  +\([0-9]*\)+\([0-9]*\)$/\1 \2 \3/p' |
    sort -n -k2 | tail -n2 | head -n1)
  if [ -z "$button" ]; then
    fail "no maximise button in the title bar"
    return
  fi
  read -r size left top <<< "$button"
  xdotool mousemove $((left + size / 2)) $((top + size / 2)) click 1
  sleep 0.6
}
first_place=$(frame_rectangle)
press_maximise
work_area="${workarea[0]},${workarea[1]} ${workarea[2]}x${workarea[3]}"
xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ || fail "the window manager did not maximise the main window"
[ "$(frame_rectangle)" = "$work_area" ] || fail "maximised, the main frame lies at $(frame_rectangle), not over the work area $work_area"
press_maximise
xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ && fail "the main window stayed maximised"
[ "$(frame_rectangle)" = "$first_place" ] || fail "restored, the main frame lies at $(frame_rectangle), not at $first_place"

kill "$tarvin_pid" 2> /dev/null
wait "$tarvin_pid" 2> /dev/null

# 7. Started from a launcher, with standard error closed, a DISK that cannot be attached
# is refused in a message box: with no DISK attached the program ends with 2 once the
# box is answered; with another that attached, its window opens after the box.
launch() {
  XDG_STATE_HOME="$work/state" QT_QPA_PLATFORM=xcb LD_PRELOAD= "$tarvin" "$@" > /dev/null 2>&- &
  launched=$!
  pids+=($launched)
}
# The visible window of the launched program named "$1", waiting up to 30 seconds. A search
# that meets a window being destroyed (another program ending) fails with an X error, so it
# is asked again rather than trusted once.
find_launched_window() {
  local found=""
  for _ in $(seq 60); do
    found=$(xdotool search --all --onlyvisible --pid "$launched" --name "$1" 2> /dev/null | tail -n1)
    [ -n "$found" ] && break
    sleep 0.5
  done
  echo "$found"
}
answer_refusal() {
  local refusal
  refusal=$(find_launched_window '^Fehler$')
  if [ -z "$refusal" ]; then
    fail "$1: no message box"
    return 1
  fi
  xdotool windowactivate --sync "$refusal" key --clearmodifiers Return
}
launch /no/such.img
if answer_refusal "tarvin /no/such.img"; then
  wait "$launched"
  status=$?
  [ "$status" -eq 2 ] || fail "tarvin /no/such.img ended with $status after the box, not 2"
fi
# A disk with drive C, which the window reads first.
truncate -s 8M "$work/disk.img"
echo 'start=63, type=06' | sfdisk -q "$work/disk.img"
mkfs.fat --offset 63 "$work/disk.img" > /dev/null
launch "$work/disk.img" /no/such.img
if answer_refusal "tarvin disk.img /no/such.img"; then
  [ -n "$(find_launched_window '^Tarvin$')" ] ||
    fail "the window did not open with the disk that attached"
fi
kill "$launched" 2> /dev/null

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "main frame, dialog sizes, empty box title, block caret, window class, maximise and refusal box as expected under openbox"

#!/usr/bin/env bash
# Drives Gyrel's real window on a virtual X server of its own, as a user
# would: checks the window as it opens, draws the default attractor, saves
# it through the file dialog and closes the window.
#
#   window_x11.sh GYREL GYREL-RENDER CLOSE-WINDOW
#
# With GYREL_SCREENSHOT=file.png it also saves a picture of the window with
# the drawing.
set -euo pipefail

gyrel=$(realpath "$1")
render=$(realpath "$2")
close_window=$(realpath "$3")

work=$(mktemp -d)
xvfb_pid=
app_pid=
spy_pid=
cleanup() {
  local pid
  for pid in "$spy_pid" "$app_pid" "$xvfb_pid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/gyrel.log" ]; then
    echo "--- the program's output:" >&2
    cat "$work/gyrel.log" >&2
  fi
  exit 1
}

# Runs a check again and again until it holds; gives up after about 30 s.
wait_for() {
  local try
  for ((try = 0; try < 300; try++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Pixels that differ between two pictures.
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# Where two pictures of one size part, reading rows from the top: the first
# differing pixel with its colour in each.
first_difference() {
  paste -d ' ' <(convert "$1" -alpha off -depth 8 txt:- | awk 'NR > 1 {print $1, $3}') \
    <(convert "$2" -alpha off -depth 8 txt:- | awk 'NR > 1 {print $3}') |
    awk '$2 != $3 {sub(":", "", $1); sub(",", ", ", $1); print "first at (" $1 "): " $2 " where " $3 " is expected"; exit}'
}

# A free display number: the server picks one and tells it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for test -s "$work/display" || fail "the X server did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# Started in the work folder, where the file dialog opens, with a home of
# its own, where the program must leave no settings.
mkdir "$work/home"
(cd "$work" && exec env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME HOME="$work/home" "$gyrel") >"$work/gyrel.log" 2>&1 &
app_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Gyrel$' | head -n1) ||
  fail "no window titled Gyrel appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 512 ] || fail "client area is ${WIDTH}x${HEIGHT}, not 640x512"
echo "window $window at $X,$Y, ${WIDTH}x${HEIGHT}"

# The picture area: the client area below the 32-pixel panel.
picture_area() { import -window root -crop "640x480+${X}+$((Y + 32))" +repage "$1"; }
area_equals() { picture_area "$work/shown.png" && compare -metric AE "$work/shown.png" "$1" null: 2>/dev/null; }

convert -size 640x480 xc:white "$work/white.png"
wait_for area_equals "$work/white.png" ||
  fail "the picture area is not white: $(differing_pixels "$work/shown.png" "$work/white.png") pixels differ," \
    "$(first_difference "$work/shown.png" "$work/white.png")"
echo "picture area white at start"

"$render" -a 1.5 -b 1.5 -c 1.5 -n 50000 --size 640x480 -o "$work/expected.bmp"

# Every change of the window's properties, one a line, each with the value
# it had when xprop came to read it: a caption may already have moved on by
# then, but no change goes unnoticed and the last line is the final caption.
stdbuf -oL xprop -id "$window" -spy >"$work/properties" &
spy_pid=$!
captions() { grep '^_NET_WM_NAME' "$work/properties" || true; }
caption_seen() { captions | grep -q '"Gyrel"'; }
wait_for caption_seen || fail "cannot follow the window's caption"

# The first caption line is the one xprop started with; then one change per
# percentage, 0% to 100%, and the return to Gyrel.
# xprop reads each value after the change's notice, so on a busy machine a
# whole drawing's percentages may have passed before it reads one: up to
# three drawings are given the chance to show one.
percentage_seen() { captions | grep -q '= "[0-9]*%"$'; }
for drawing in 1 2 3; do
  lines_before=$(captions | wc -l)
  drawing_ended() {
    [ "$(captions | wc -l)" -ge $((lines_before + 102)) ] && captions | tail -n1 | grep -q '= "Gyrel"$'
  }
  xdotool mousemove --window "$window" 224 16 click 1  # Redraw
  wait_for drawing_ended ||
    fail "the caption did not change 102 times and end at Gyrel: $(($(captions | wc -l) - lines_before)) lines"
  if percentage_seen; then break; fi
done
percentage_seen || fail "the caption never showed a percentage in three drawings"
echo "caption showed the progress: $(captions | grep -c '%"$') percentages seen"
wait_for area_equals "$work/expected.bmp" ||
  fail "the drawing differs from gyrel-render's in $(differing_pixels "$work/shown.png" "$work/expected.bmp") pixels," \
    "$(first_difference "$work/shown.png" "$work/expected.bmp")"
echo "drawing equals gyrel-render's picture"

if [ -n "${GYREL_SCREENSHOT:-}" ]; then
  import -window root -crop "640x512+${X}+${Y}" +repage "$GYREL_SCREENSHOT"
  echo "screenshot in $GYREL_SCREENSHOT"
fi

xdotool mousemove --window "$window" 280 16 click 1  # Save
other_window() { xdotool search --onlyvisible --name . 2>/dev/null | grep -vx "$window" | head -n1 | grep .; }
wait_for other_window >/dev/null || fail "no save dialog appeared"
dialog=$(other_window)
echo "save dialog $dialog: $(xdotool getwindowname "$dialog")"
xdotool windowfocus --sync "$dialog"
# A name without extension: the program adds .bmp.
xdotool type --delay 50 drawing
xdotool key Return
wait_for test -s "$work/drawing.bmp" || fail "the dialog saved no drawing.bmp"
cmp "$work/drawing.bmp" "$work/expected.bmp" || fail "drawing.bmp is not gyrel-render's file"
[ "$(differing_pixels "$work/drawing.bmp" "$work/expected.bmp")" = 0 ] ||
  fail "drawing.bmp has other pixels, $(first_difference "$work/drawing.bmp" "$work/expected.bmp")"
echo "saved drawing.bmp equals gyrel-render's picture"

"$close_window" "$window"
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "the program went on after its window was closed"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "the program ended with status $status after its window was closed"
echo "window closed, program ended"

# Font caches are the toolkit's business; anything else is a setting.
left=$(find "$work/home" -mindepth 1 -not -path "$work/home/.cache" -not -path "$work/home/.cache/*")
[ -z "$left" ] || fail "the program left settings in its home: $left"
echo "no settings left behind"

#!/usr/bin/env bash
# Takes pictures of Strandel's main window and About box under Xvfb and Wine, into docs/.
#   screenshots.sh [BUILD_BIN_FOLDER]
# They are taken on a copy of the prepared Wine prefix (tests/support/wine-session.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# The 64-bit build by default: the tests' Wine is 64-bit (scripts/wine-env.sh).
bin=${1:-build/win64/bin}
exe=$(realpath "$bin/Strandel.exe")
watch=$(realpath "$bin/strandel-window-watch.exe")
mkdir -p docs

source tests/support/wine-session.sh
work=$session

(cd "$work" && "$WINE" "$exe") &
"$WINE" "$watch" >"$work/watch.log" 2>/dev/null &
end=$((SECONDS + 600))
until grep -aq '^rect ' "$work/watch.log" 2>/dev/null; do
    [ $SECONDS -lt $end ] || { echo "the main window did not appear" >&2; exit 1; }
    sleep 0.5
done
read -r _ left top right bottom < <(grep -a '^rect ' "$work/watch.log")
sleep 3
margin=8
import -window root -crop "$((right - left + 2 * margin))x$((bottom - top + 2 * margin))+$((left - margin))+$((top - margin))" \
    +repage docs/main-window.png

# The About entry is the last item of the system menu: Alt+Space opens the menu, Up wraps to it.
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2))
xdotool key alt+space
sleep 2
xdotool key Up Return
end=$((SECONDS + 60))
until grep -aq '^boxrect ' "$work/watch.log" 2>/dev/null; do
    [ $SECONDS -lt $end ] || { echo "the About box did not appear" >&2; exit 1; }
    sleep 0.5
done
read -r _ left top right bottom < <(grep -a '^boxrect ' "$work/watch.log" | tail -1)
sleep 3
import -window root -crop "$((right - left + 2 * margin))x$((bottom - top + 2 * margin))+$((left - margin))+$((top - margin))" \
    +repage docs/about-box.png
xdotool key Escape
sleep 2
xdotool key Escape
echo "wrote docs/main-window.png and docs/about-box.png"

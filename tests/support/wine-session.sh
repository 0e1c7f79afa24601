# Sourced by the scripts that run Windows programs with windows: gives them a Wine session of
# their own, on a copy of the prepared prefix (scripts/wine-setup.sh) and on an Xvfb display of
# their own, and ends both when the script exits. Sets $session (a scratch folder) and $WINE, and
# exports the Wine environment.

source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/wine-env.sh"
session=$(mktemp -d /tmp/strandel-session.XXXXXX)
session_xvfb=

end_wine_session() {
    "$WINESERVER" -k 2>/dev/null || true
    [ -n "$session_xvfb" ] && kill "$session_xvfb" 2>/dev/null || true
    rm -rf "$session"
}
trap end_wine_session EXIT

if [ -d "$WINEPREFIX" ]; then
    cp -a "$WINEPREFIX" "$session/prefix"
fi
export WINEPREFIX=$session/prefix
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

for _ in $(seq 20); do
    display=$((150 + RANDOM % 400))
    [ -e "/tmp/.X11-unix/X$display" ] || break
done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
session_xvfb=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done

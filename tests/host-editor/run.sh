#!/usr/bin/env bash
# Opens the plug-in's editor in a JUCE host on a private X server (Xvfb with openbox, which
# JUCE windows need for their window-manager atoms), checks its pixels in stereo and in mono,
# and leaves the pictures in OUTDIR: editor.png (stereo) and editor-mono.png.
#   tests/host-editor/run.sh path/to/Vemorin.vst3 OUTDIR [path/to/VemorinEditorHost]
# Without the third argument the host is looked for in the build folder that holds the bundle.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 path/to/Vemorin.vst3 OUTDIR [path/to/VemorinEditorHost]" >&2
    exit 2
fi
[ -d "$1" ] || { echo "error: no bundle at $1" >&2; exit 1; }
bundle="$(cd "$1" && pwd)"
mkdir -p "$2"
outdir="$(cd "$2" && pwd)"

if [ $# -eq 3 ]; then
    host="$3"
else
    # The bundle sits at BUILD/Vemorin_artefacts/CONFIG/VST3/Vemorin.vst3.
    build="$(cd "$bundle/../../../.." && pwd)"
    host="$(find "$build" -type f -name VemorinEditorHost -perm -u+x -print -quit)"
fi
[ -x "$host" ] || { echo "error: no VemorinEditorHost program found; build that target first" >&2; exit 1; }

for tool in Xvfb openbox import; do
    command -v "$tool" >/dev/null || { echo "error: $tool is missing; tools/test.sh installs it" >&2; exit 1; }
done

xvfb_pid=""
openbox_pid=""
work="$(mktemp -d)"

stop() {
    for pid in "$openbox_pid" "$xvfb_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap stop EXIT

# Xvfb picks a free display itself and names it on the descriptor once it takes connections.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-

for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "error: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$work/display" ] || { echo "error: Xvfb named no display" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

openbox --sm-disable > "$work/openbox.log" 2>&1 &
openbox_pid=$!

# Wait until the window manager has announced itself; without xprop, give it a moment.
if command -v xprop >/dev/null; then
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
else
    sleep 2
fi
kill -0 "$openbox_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; echo "error: openbox did not start" >&2; exit 1; }

status=0
for layout in stereo mono; do
    picture="$outdir/editor.png"
    [ "$layout" = mono ] && picture="$outdir/editor-mono.png"
    echo "== $layout"
    "$host" "$bundle" "$picture" "$layout" || status=1
done
exit $status

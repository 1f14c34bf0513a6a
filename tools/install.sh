#!/usr/bin/env bash
# Builds the Vemorin VST3 bundle and installs it into the ~/.vst3 of whoever runs it, where
# Linux hosts look.
set -euo pipefail
# shellcheck source=tools/common.sh
source "$(dirname "$0")/common.sh"

"$root/tools/deps.sh"
configure "$builds/build" Release -DVEMORIN_BUILD_TESTS=OFF
cmake --build "$builds/build" --target Vemorin_VST3 -j "$jobs"

# Through sudo, root's own home, even where sudo kept the caller's HOME: nothing root-owned
# goes into the caller's.
home="$HOME"
through_sudo=false
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ]; then
    through_sudo=true
    home="$(getent passwd "$(id -un)" | cut -d: -f6)"
fi
bundle="$builds/build/Vemorin_artefacts/Release/VST3/Vemorin.vst3"
mkdir -p "$home/.vst3"
rm -rf "$home/.vst3/Vemorin.vst3"
cp -r "$bundle" "$home/.vst3/"
echo "Installed $home/.vst3/Vemorin.vst3"

if $through_sudo && [ "$SUDO_USER" != root ]; then
    echo
    echo "Note: this ran as root through sudo, so the plug-in went into root's $home/.vst3."
    echo "A DAW that $SUDO_USER runs does not look there. To install it for $SUDO_USER, run"
    echo "tools/install.sh as $SUDO_USER, without sudo (it asks for sudo itself if packages are"
    echo "missing). rm -rf $home/.vst3/Vemorin.vst3 removes root's copy."
fi

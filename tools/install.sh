#!/usr/bin/env bash
# Builds the Vemorin VST3 bundle and installs it into the ~/.vst3 of whoever runs it, where
# Linux hosts look.
set -euo pipefail
# shellcheck source=tools/common.sh
source "$(dirname "$0")/common.sh"

"$root/tools/deps.sh"
configure "$root/build" Release -DVEMORIN_BUILD_TESTS=OFF
cmake --build "$root/build" --target Vemorin_VST3 -j "$jobs"

bundle="$root/build/Vemorin_artefacts/Release/VST3/Vemorin.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Vemorin.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Vemorin.vst3"

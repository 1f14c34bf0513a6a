#!/usr/bin/env bash
# Installs, from Debian's archive, what building Vemorin needs, and with --tests what testing
# it needs too: directly as root, through sudo for anyone else.
#   tools/deps.sh [--tests]
set -euo pipefail
export VEMORIN_RERUN="${VEMORIN_RERUN:-tools/install.sh}"

# Each line: why, then the packages needed for it.
needs=(
    "to compile:build-essential cmake pkg-config ccache git"
    "to fetch JUCE and the VST3 SDK from Debian's source packages:dpkg-dev debian-archive-keyring gpgv"
    "for JUCE on Linux:libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libasound2-dev libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev"
)
purpose="build"
if [ "${1:-}" = --tests ]; then
    purpose="build and test"
    needs+=(
        "for the tests and benchmarks:libgtest-dev libgmock-dev libbenchmark-dev"
        "for the set-up tests' local archives:python3 gpg"
        "for the editor test in a private X server:xvfb openbox x11-apps x11-utils imagemagick fonts-dejavu-core"
    )
fi

missing=()
reasons=()
for need in "${needs[@]}"; do
    wanted=()
    read -ra packages <<< "${need#*:}"
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || wanted+=("$p")
    done
    if [ ${#wanted[@]} -gt 0 ]; then
        missing+=("${wanted[@]}")
        reasons+=("  ${wanted[*]}  (${need%%:*})")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "To $purpose Vemorin needs these Debian packages, which are not installed:" >&2
printf '%s\n' "${reasons[@]}" >&2

# for_root: the exact command that installs them, for someone who can be root.
for_root() {
    echo "As root, run:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    echo "Then run $VEMORIN_RERUN again." >&2
    exit 1
}

if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null; then
    echo "Installing them through sudo." >&2
    if ! { sudo apt-get update -q && sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; }; then
        echo "error: installing them through sudo failed (see above)." >&2
        for_root
    fi
else
    echo "error: installing them needs root, and sudo is not installed here." >&2
    for_root
fi

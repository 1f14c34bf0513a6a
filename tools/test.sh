#!/usr/bin/env bash
# Runs every test: unit tests, the host-level tests and Steinberg's validator against the
# built bundle, the editor end-to-end in a private X server, the install as a user without
# root, and the ThreadSanitizer and AddressSanitizer builds. Exits non-zero when anything fails.
set -euo pipefail
# shellcheck source=tools/common.sh
source "$(dirname "$0")/common.sh"

"$root/tools/deps.sh"

step() { printf '\n=== %s\n' "$*"; }

step "Release build: bundle, unit tests, editor host, benchmarks"
configure "$root/build" Release -DVEMORIN_BUILD_TESTS=ON -DVEMORIN_BUILD_BENCHMARKS=ON -DVEMORIN_WERROR=ON
cmake --build "$root/build" -j "$jobs"
bundle="$root/build/Vemorin_artefacts/Release/VST3/Vemorin.vst3"

step "Unit tests"
ctest --test-dir "$root/build" --output-on-failure --no-tests=error -j "$jobs"

step "Host-level tests and the VST3 validator"
VEMORIN_BUILD_ROOT="$root/build/host" "$root/tests/host/run.sh" "$bundle"

step "Editor end to end in Xvfb"
"$root/tests/host-editor/run.sh" "$bundle" "$root/build/artifacts"

# install_as_user: the README's install command, run by a throw-away user without root on a
# copy of this checkout (uncommitted work too). To keep the step short the user starts from
# this cache's JUCE and compiler output, hard-linked into a cache of its own: the folders are
# the user's, the files stay root's, and ccache only ever replaces files, so root's stay intact.
install_as_user() {
    local user="vemorin-test-$$" home juce so stats start
    if [ "$(id -u)" -ne 0 ]; then
        echo "Skipped: making a throw-away user needs root."
        return 0
    fi
    start=$SECONDS
    useradd -m -s /bin/bash "$user"
    trap 'userdel -r "'"$user"'" >/dev/null 2>&1 || true' EXIT
    home="$(getent passwd "$user" | cut -d: -f6)"

    git -C "$root" ls-files -z --cached --others --exclude-standard \
        | tar -C "$root" --null --ignore-failed-read -T - -cf - | (mkdir "$home/vemorin" && tar -C "$home/vemorin" -xf -)
    juce="$(juce_dir)"
    mkdir -p "$home/.cache/vemorin/src"
    seed "$juce" "$home/.cache/vemorin/src/$(basename "$juce")"
    [ -d "$CCACHE_DIR" ] && seed "$CCACHE_DIR" "$home/.cache/vemorin/ccache"
    chown -R "$user:" "$home/vemorin"
    find "$home/.cache" -type d -exec chown "$user:" {} +
    [ -d "$CCACHE_DIR" ] && su - "$user" -c "CCACHE_DIR=~/.cache/vemorin/ccache ccache -z" >/dev/null

    # ccache keys include the locale: the user keeps this one, as a real user keeps their own.
    su - "$user" -w LANG,LC_ALL,LC_CTYPE,LC_MESSAGES -c "cd vemorin && tools/install.sh"
    so="$home/.vst3/Vemorin.vst3/Contents/x86_64-linux/Vemorin.so"
    [ -f "$so" ] || { echo "error: no $so after installing as $user" >&2; exit 1; }
    stats="$(su - "$user" -c "CCACHE_DIR=~/.cache/vemorin/ccache ccache -s")"
    grep -m 2 -E 'Hits|Misses' <<< "$stats" || true
    userdel -r "$user" >/dev/null 2>&1
    trap - EXIT
    echo "Installed as $user in $((SECONDS - start)) s"
}

# seed FROM TO: a tree of hard links to FROM, or a copy where links cannot cross file systems.
seed() {
    cp -al "$1" "$2" 2>/dev/null || { rm -rf "$2"; cp -a "$1" "$2"; }
}

# sanitized_tests SANITIZER [VARIABLE=VALUE...]: builds the unit tests with that sanitizer
# and runs them with the given sanitizer options. The runs start without address-space
# randomisation: this kernel's randomisation range is wider than GCC 12's ThreadSanitizer
# can map around.
sanitized_tests() {
    local sanitizer="$1" dir="$root/build-$1"
    shift
    configure "$dir" Debug -DVEMORIN_SANITIZER="$sanitizer" -DVEMORIN_WERROR=ON
    cmake --build "$dir" --target VemorinCaptureTests VemorinGateTests VemorinDisplayTests VemorinStressTests -j "$jobs"
    env "$@" setarch "$(uname -m)" -R ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs"
}

step "Install as a user without root"
install_as_user

step "ThreadSanitizer: every unit test, and audio, preparation and display together"
sanitized_tests thread \
    TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 allocator_may_return_null=1"

step "AddressSanitizer and UndefinedBehaviorSanitizer: every unit test"
sanitized_tests address \
    ASAN_OPTIONS="allocator_may_return_null=1 detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"

step "All tests passed"

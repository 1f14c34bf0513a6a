#!/usr/bin/env bash
# Runs every test: unit tests, the host-level tests and Steinberg's validator against the
# built bundle, the choice of Debian's archive among apt's sources, the refusal of downloads
# that do not match Debian's signed index, the editor end-to-end in a private X server, the
# install as a user without root, and the ThreadSanitizer and AddressSanitizer builds. Exits
# non-zero when anything fails.
set -euo pipefail
# shellcheck source=tools/common.sh
source "$(dirname "$0")/common.sh"

"$root/tools/deps.sh" --tests

step() { printf '\n=== %s (at %d s)\n' "$*" "$SECONDS"; }

step "Release build: bundle, unit tests, editor host, benchmarks"
configure "$builds/build" Release -DVEMORIN_BUILD_TESTS=ON -DVEMORIN_BUILD_BENCHMARKS=ON -DVEMORIN_WERROR=ON
cmake --build "$builds/build" -j "$jobs"
bundle="$builds/build/Vemorin_artefacts/Release/VST3/Vemorin.vst3"

step "Unit tests"
ctest --test-dir "$builds/build" --output-on-failure --no-tests=error -j "$jobs"

step "Host-level tests and the VST3 validator"
VEMORIN_BUILD_ROOT="$builds/build/host" "$root/tests/host/run.sh" "$bundle"

step "Set-up: Debian's archive among third-party sources, a real fetch into a relative cache"
"$root/tests/tools/fetch-source-test.sh"

step "Set-up: only downloads that match the signed index are unpacked"
"$root/tests/tools/fetch-source-files-test.sh"

# Beside the main build, JUCE placed the same way, so that the compiler cache serves this
# build from the main one's output.
step "The README's build with a JUCE of one's own, without the test libraries"
rm -rf "$builds/build-own-juce"
mkdir -p "$builds/build-own-juce"
place_juce "$(juce_dir)" "$builds/build-own-juce"
"$root/tests/tools/own-juce-test.sh" "$builds/build-own-juce/juce-source" "$builds/build-own-juce"

step "Editor end to end in Xvfb"
"$root/tests/host-editor/run.sh" "$bundle" "$builds/build/artifacts"

# install_as_user: the README's install command, run by a throw-away user without root on a
# copy of this checkout (uncommitted work too); then again after that user's cache has moved,
# named by a relative path; then through sudo in that user's clone; then what the user sees
# when packages are missing and sudo cannot help. To keep the step short the user starts from
# this cache's JUCE and compiler output, hard-linked into a cache of its own: the folders are
# the user's, the files stay root's, and ccache only ever replaces files, so root's stay intact.
install_as_user() {
    local user="vemorin-test-$$" home juce so out start root_home kept status=0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Skipped: making a throw-away user needs root."
        return 0
    fi
    start=$SECONDS
    useradd -m -s /bin/bash "$user"
    trap 'userdel -r "'"$user"'" >/dev/null 2>&1 || true' EXIT
    home="$(getent passwd "$user" | cut -d: -f6)"
    # ccache keys include the locale: the user keeps this one, as a real user keeps their own.
    as_user() { su - "$user" -w LANG,LC_ALL,LC_CTYPE,LC_MESSAGES -c "$1"; }
    # die MESSAGE [OUTPUT]: the step fails, showing what the command printed.
    die() {
        echo "error: $1" >&2
        [ -z "${2:-}" ] || echo "$2" >&2
        exit 1
    }

    git -C "$root" ls-files -z --cached --others --exclude-standard \
        | tar -C "$root" --null --ignore-failed-read -T - -cf - | (mkdir "$home/vemorin" && tar -C "$home/vemorin" -xf -)
    juce="$(juce_dir)"
    mkdir -p "$home/.cache/vemorin/src"
    link_tree "$juce" "$home/.cache/vemorin/src/$(basename "$juce")"
    [ -d "$CCACHE_DIR" ] && link_tree "$CCACHE_DIR" "$home/.cache/vemorin/ccache"
    chown -R "$user:" "$home/vemorin"
    find "$home/.cache" -type d -exec chown "$user:" {} +

    as_user "cd vemorin && tools/install.sh"
    so="$home/.vst3/Vemorin.vst3/Contents/x86_64-linux/Vemorin.so"
    [ -f "$so" ] || die "no $so after installing as $user"
    echo "Installed as $user in $((SECONDS - start)) s"

    # The cache moves and is named relative to the clone; the build folder stays as it was.
    rm "$so"
    as_user "mv .cache/vemorin 'moved cache' && CCACHE_DIR=~/'moved cache/ccache' ccache -z" >/dev/null
    as_user "cd vemorin && VEMORIN_CACHE='../moved cache' tools/install.sh"
    [ -f "$so" ] || die "no $so after the cache moved"
    out="$(as_user "CCACHE_DIR=~/'moved cache/ccache' ccache --print-stats")"
    [ "$(awk -F '\t' '$1 == "cache_miss" { print $2 }' <<< "$out")" = 0 ] \
        || die "after the cache moved, the rebuild missed the compiler cache:" "$out"
    echo "Installed again after the cache moved, without a compiler-cache miss"

    # sudo tools/install.sh in that user's clone: root builds in its own cache, installs into
    # its own home and says so, and leaves nothing root-owned in the user's home even where
    # sudo kept the user's HOME. Root's own copy of the plug-in, if any, is put back after.
    root_home="$(getent passwd root | cut -d: -f6)"
    kept="$(mktemp -d)"
    [ ! -e "$root_home/.vst3/Vemorin.vst3" ] || mv "$root_home/.vst3/Vemorin.vst3" "$kept/"
    # The seeded cache is root's files already; only new ones count.
    find "$home" -user root | sort > "$kept/before"
    out="$(cd "$home/vemorin" && SUDO_USER="$user" HOME="$home" tools/install.sh 2>&1)" || status=$?
    find "$home" -user root | sort | comm -13 "$kept/before" - > "$kept/new"
    # Root without sudo (a container whose root has HOME elsewhere) installs into that HOME.
    mkdir "$kept/home"
    local home_out
    home_out="$(cd "$home/vemorin" && env -u SUDO_USER HOME="$kept/home" tools/install.sh 2>&1)" \
        || die "root's tools/install.sh with HOME=$kept/home failed:" "$home_out"
    [ -f "$kept/home/.vst3/Vemorin.vst3/Contents/x86_64-linux/Vemorin.so" ] \
        || die "root without sudo did not install into its HOME, $kept/home:" "$home_out"
    rm -rf "$root_home/.vst3/Vemorin.vst3" "$(clone_builds "$home/vemorin")"
    rmdir "$cache/clones" 2>/dev/null || true
    [ ! -e "$kept/Vemorin.vst3" ] || mv "$kept/Vemorin.vst3" "$root_home/.vst3/"
    if [ "$status" -ne 0 ] || ! grep -q "A DAW that $user runs does not look there" <<< "$out"; then
        die "sudo tools/install.sh failed or did not say where the plug-in went:" "$out"
    fi
    [ ! -s "$kept/new" ] || die "sudo tools/install.sh left root-owned files in $home:" "$(head "$kept/new")"
    rm -rf "$kept"
    echo "Through sudo, the install went into root's home, said so, and left $home alone;"
    echo "without sudo, into the HOME it was given"

    # Packages missing. Install asks only for what building needs, so with only test packages
    # missing it installs without sudo; with every package missing and sudo failing, install
    # and test each print the exact command for root, naming just what each needs.
    local test_packages="libgtest-dev libbenchmark-dev python3 gpg xvfb openbox imagemagick" mode line
    mkdir "$home/stubs"
    cat > "$home/stubs/dpkg-query" <<'STUB'
#!/bin/sh
# The packages named in MISSING (every package, for "all") are not installed.
case " $MISSING " in
    *" all "* | *" $3 "*) echo "unknown ok not-installed"; exit 0 ;;
esac
exec /usr/bin/dpkg-query "$@"
STUB
    printf '#!/bin/sh\necho "%s is not in the sudoers file." >&2\nexit 1\n' "$user" > "$home/stubs/sudo"
    chmod +x "$home/stubs/"*
    out="$(as_user "cd vemorin && MISSING='$test_packages' PATH=~/stubs:\$PATH tools/install.sh" 2>&1)" \
        || die "with only test packages missing, tools/install.sh failed:" "$out"
    if grep -q "needs these Debian packages" <<< "$out"; then
        die "with only test packages missing, tools/install.sh asked for packages:" "$out"
    fi
    echo "With only test packages missing, tools/install.sh installed without asking for any"
    for mode in "" --tests; do
        if out="$(as_user "MISSING=all PATH=~/stubs:\$PATH vemorin/tools/deps.sh $mode" 2>&1)"; then
            die "tools/deps.sh $mode succeeded with packages missing and sudo failing"
        fi
        line="$(grep "^  apt-get update && apt-get install -y --no-install-recommends build-essential" <<< "$out")" \
            || die "no command for root after sudo failed:" "$out"
        if [ -z "$mode" ] && grep -qwE "${test_packages// /|}" <<< "$line"; then
            die "the install's command for root names test packages: $line"
        elif [ -n "$mode" ] && ! grep -qw libgtest-dev <<< "$line"; then
            die "the tests' command for root lacks the test packages: $line"
        fi
    done
    echo "With sudo failing, tools/deps.sh names the command for root: build packages for the install, test packages too for the tests"

    userdel -r "$user" >/dev/null 2>&1
    trap - EXIT
    echo "Done as $user in $((SECONDS - start)) s"
}

# sanitized_tests SANITIZER [VARIABLE=VALUE...]: builds the unit tests with that sanitizer
# and runs them with the given sanitizer options. The runs start without address-space
# randomisation: this kernel's randomisation range is wider than GCC 12's ThreadSanitizer
# can map around.
sanitized_tests() {
    local sanitizer="$1" dir="$builds/build-$1"
    shift
    configure "$dir" Debug -DVEMORIN_SANITIZER="$sanitizer" -DVEMORIN_BUILD_TESTS=ON -DVEMORIN_WERROR=ON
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

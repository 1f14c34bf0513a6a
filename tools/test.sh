#!/usr/bin/env bash
# Runs every test: unit tests, the host-level tests and Steinberg's validator against the
# built bundle, the editor end-to-end in a private X server, and the ThreadSanitizer and
# AddressSanitizer builds. Exits non-zero when anything fails.
set -euo pipefail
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

step "ThreadSanitizer: every unit test, and audio, preparation and display together"
sanitized_tests thread \
    TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 allocator_may_return_null=1"

step "AddressSanitizer and UndefinedBehaviorSanitizer: every unit test"
sanitized_tests address \
    ASAN_OPTIONS="allocator_may_return_null=1 detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"

step "All tests passed"

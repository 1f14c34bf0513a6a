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

if [ -x "$root/tests/host-editor/run.sh" ]; then
    step "Editor end to end in Xvfb"
    "$root/tests/host-editor/run.sh" "$bundle" "$root/build/artifacts"
fi

# Sanitizer runs start without address-space randomisation: this kernel's randomisation
# range is wider than GCC 12's ThreadSanitizer can map around.
norandom=(setarch "$(uname -m)" -R)

sanitized=(VemorinCaptureTests VemorinDisplayTests VemorinStressTests)

step "ThreadSanitizer: every unit test, and audio, preparation and display together"
configure "$root/build-tsan" Debug -DVEMORIN_SANITIZER=thread -DVEMORIN_WERROR=ON
cmake --build "$root/build-tsan" --target "${sanitized[@]}" -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 allocator_may_return_null=1" \
    "${norandom[@]}" ctest --test-dir "$root/build-tsan" --output-on-failure --no-tests=error -j "$jobs"

step "AddressSanitizer and UndefinedBehaviorSanitizer: every unit test"
configure "$root/build-asan" Debug -DVEMORIN_SANITIZER=address -DVEMORIN_WERROR=ON
cmake --build "$root/build-asan" --target "${sanitized[@]}" -j "$jobs"
ASAN_OPTIONS="allocator_may_return_null=1 detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
    "${norandom[@]}" ctest --test-dir "$root/build-asan" --output-on-failure --no-tests=error -j "$jobs"

step "All tests passed"

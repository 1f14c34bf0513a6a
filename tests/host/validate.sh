#!/usr/bin/env bash
# Runs Steinberg's validator on the bundle. Passes when exactly one test fails and that failure
# is about the factory program's empty name, which Vemorin has on purpose.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 VALIDATOR BUNDLE" >&2
    exit 2
fi
validator=$1
bundle=$2
[ -x "$validator" ] || { echo "error: no validator at $validator (tools/test.sh builds it)"; exit 1; }
[ -d "$bundle" ] || { echo "error: no bundle at $bundle"; exit 1; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$validator" "$bundle" >"$log" 2>&1
status=$?
cat "$log"
echo "validator exit status: $status"

# The validator prints "[test name]", the test's messages, then "[Succeeded]" or
# "[XXXXXXX Failed]"; a test that cannot be set up is not counted, so that is caught too.
awk -v expected="Program 000: has no name" '
    /^\[.*\]$/ && $0 != "[Succeeded]" && $0 != "[XXXXXXX Failed]" { name = $0; body = ""; next }
    $0 == "[XXXXXXX Failed]" { failed++; failedName = name; failedBody = body; next }
    /^Failed to (setup|teardown) test!$/ { broken = broken "\n  " name ": " $0 }
    /^Result: [0-9]+ tests passed, [0-9]+ tests failed$/ { results++; passedCount = $2; failedCount = $5 }
    { body = body "\n" $0 }
    END {
        problem = ""
        if (results != 1) problem = problem "\n  expected one \"Result:\" line, found " results + 0 " (did the validator crash?)"
        else if (failedCount != 1) problem = problem "\n  the summary counts " failedCount " failed tests, expected exactly 1"
        if (failed != 1) problem = problem "\n  " failed + 0 " tests printed [XXXXXXX Failed], expected exactly 1"
        else if (index(failedBody, expected) == 0) problem = problem "\n  the failed test " failedName " does not mention \"" expected "\""
        if (broken != "") problem = problem "\n  tests that could not run:" broken
        if (problem != "") { print "validator check FAILED:" problem; exit 1 }
        print "validator check passed: " passedCount " tests passed; the one failure is " failedName " (" expected ")"
    }
' "$log"

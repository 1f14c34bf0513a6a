#!/usr/bin/env bash
# What tools/fetch-source.sh keeps of a download: only files that match the signed Sources
# index, all of them, or nothing. A small source package sits in local archives signed by a
# throw-away key, which stands in for Debian's archive key inside a private mount namespace;
# each archive serves the package whole or with one fault.
#   tests/tools/fetch-source-files-test.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
fetch="$(cd "$here/../.." && pwd)/tools/fetch-source.sh"
debian_keyring=/usr/share/keyrings/debian-archive-keyring.gpg

if [ "${1:-}" != --inside ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Skipped: standing a throw-away key in for Debian's needs root (a mount namespace)."
        exit 0
    fi
    exec unshare --mount --propagation private "$0" --inside
fi

# shellcheck source=tests/tools/local-server.sh
source "$here/local-server.sh"

# The throw-away key, trusted as Debian's only inside this namespace.
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
gpg -q --batch --passphrase '' --quick-gen-key "Vemorin test archive" ed25519 sign never 2> /dev/null
gpg -q --export > "$work/key.gpg"
mount --bind "$work/key.gpg" "$debian_keyring"

# demo 1.0-1: a main orig tarball, one component and a Debian patch, built by dpkg-source.
pkg="$work/build/demo-1.0"
mkdir -p "$pkg/extra" "$pkg/debian/source" "$pkg/debian/patches"
echo "original" > "$pkg/README"
echo "component" > "$pkg/extra/file"
tar -C "$work/build" -czf "$work/build/demo_1.0.orig.tar.gz" --exclude=extra demo-1.0
tar -C "$pkg" -czf "$work/build/demo_1.0.orig-extra.tar.gz" extra
echo "3.0 (quilt)" > "$pkg/debian/source/format"
printf 'Source: demo\nMaintainer: Test <test@localhost>\n\nPackage: demo\nArchitecture: all\nDescription: test\n test\n' \
    > "$pkg/debian/control"
printf 'demo (1.0-1) unstable; urgency=medium\n\n  * Test.\n\n -- Test <test@localhost>  Mon, 14 Dec 2026 00:00:00 +0000\n' \
    > "$pkg/debian/changelog"
printf -- '--- a/README\n+++ b/README\n@@ -1 +1 @@\n-original\n+patched\n' > "$pkg/debian/patches/readme.patch"
echo readme.patch > "$pkg/debian/patches/series"
echo "patched" > "$pkg/README"
(cd "$work/build" && dpkg-source -b demo-1.0 > /dev/null 2>&1)

# The good archive: pool, Sources, and a Release signed into InRelease.
good="$work/serve/good"
mkdir -p "$good/pool/main/d/demo" "$good/dists/trixie/main/source"
cp "$work/build"/demo_1.0* "$good/pool/main/d/demo/"
(cd "$good" && dpkg-scansources pool /dev/null > dists/trixie/main/source/Sources 2> /dev/null)
sources="$good/dists/trixie/main/source/Sources"
{
    printf 'Origin: Debian\nLabel: Debian\nSuite: trixie\nCodename: trixie\nDate: %s\n' "$(date -Ru)"
    printf 'Architectures: amd64\nComponents: main\nSHA256:\n %s %s main/source/Sources\n' \
        "$(sha256sum < "$sources" | cut -d ' ' -f 1)" "$(stat -c %s "$sources")"
} > "$good/dists/trixie/Release"
gpg -q --batch --clearsign -o "$good/dists/trixie/InRelease" "$good/dists/trixie/Release"

# Faulty archives: the same signed index, the pool with one fault.
flip() { # FILE: one byte changed, the size kept
    python3 -c 'import sys; p=sys.argv[1]; b=bytearray(open(p,"rb").read()); b[-9]^=0xff; open(p,"wb").write(bytes(b))' "$1"
}
variant() { # NAME: a copy of the good archive
    cp -a "$good" "$work/serve/$1"
    echo "$work/serve/$1/pool/main/d/demo"
}
rm -f "$(variant without-dsc)"/{demo_1.0-1.dsc,demo_1.0-1.debian.tar.xz}
flip "$(variant altered-main)/demo_1.0.orig.tar.gz"
flip "$(variant altered-component)/demo_1.0.orig-extra.tar.gz"
echo >> "$(variant wrong-size)/demo_1.0.orig.tar.gz"
rm "$(variant missing-component)/demo_1.0.orig-extra.tar.gz"
dir="$(variant altered-dsc-and-main)"
flip "$dir/demo_1.0-1.dsc"
flip "$dir/demo_1.0.orig.tar.gz"
dir="$(variant altered-main-without-dsc)"
rm "$dir"/{demo_1.0-1.dsc,demo_1.0-1.debian.tar.xz}
flip "$dir/demo_1.0.orig.tar.gz"
rm "$(variant dsc-without-debian-tarball)/demo_1.0-1.debian.tar.xz"

start_server "$work/serve"

failures=0
fail_case() {
    echo "FAIL $1: $2" >&2
    failures=$((failures + 1))
}

# fetch ARCHIVE CACHE: the script run against one archive; its exit status in $status.
fetch() {
    status=0
    VEMORIN_MIRROR="http://127.0.0.1:$port/$1" VEMORIN_CACHE="$2" "$fetch" demo 1.0-1 \
        > "$2.out" 2> "$2.err" || status=$?
}

# name | archive | expected: "whole" (with Debian's patch), "orig" (orig tarballs only), or
# the file the error must name
cases=(
    "good archive|good|whole"
    "archive without the .dsc|without-dsc|orig"
    "orig tarball altered, same size|altered-main|demo_1.0.orig.tar.gz"
    "component altered, same size|altered-component|demo_1.0.orig-extra.tar.gz"
    "orig tarball of the wrong size|wrong-size|demo_1.0.orig.tar.gz"
    "component missing|missing-component|demo_1.0.orig-extra.tar.gz"
    ".dsc and orig tarball altered|altered-dsc-and-main|demo_1.0-1.dsc"
    "no .dsc, orig tarball altered|altered-main-without-dsc|demo_1.0.orig.tar.gz"
    ".dsc without its debian tarball|dsc-without-debian-tarball|demo_1.0-1.debian.tar.xz"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name archive expected <<< "$row"
    cache="$work/cache-$archive"
    tree="$cache/src/demo-1.0-1"
    # What an interrupted unpack leaves; any run must clear it.
    mkdir -p "$cache/src/demo_1.0.orig.tar.gz.tmp-extract.AbCd" "$tree.tmp"
    fetch "$archive" "$cache"
    leftovers="$(find "$cache/src" -mindepth 1 -maxdepth 1 ! -path "$tree" 2>/dev/null || true)"

    case "$expected" in
        whole | orig)
            if [ "$status" -ne 0 ] || [ "$(tail -n 1 "$cache.out")" != "$tree" ]; then
                fail_case "$name" "exit $status: $(tail -n 15 "$cache.err")"
            elif [ "$(cat "$tree/extra/file" 2>/dev/null)" != component ]; then
                fail_case "$name" "the component is not in $tree/extra"
            elif [ "$expected" = whole ] && [ "$(cat "$tree/README")" != patched ]; then
                fail_case "$name" "Debian's patch was not applied"
            elif [ "$expected" = orig ] && [ "$(cat "$tree/README")" != original ]; then
                fail_case "$name" "the orig tarball was not unpacked as it is"
            elif [ ! -f "$tree/.unpacked" ] || [ -n "$leftovers" ]; then
                fail_case "$name" "the tree is unfinished, or an interrupted unpack was left: $leftovers"
            else
                echo "ok   $name: unpacked ($expected)"
            fi ;;
        *)
            if [ "$status" -eq 0 ]; then
                fail_case "$name" "succeeded; expected an error naming $expected"
            elif ! grep -q "^  $expected: " "$cache.err"; then
                fail_case "$name" "the error does not name $expected: $(tail -n 8 "$cache.err")"
            elif grep -q "apt checked" "$cache.err"; then
                fail_case "$name" "said the files were checked: $(grep "apt checked" "$cache.err")"
            elif [ -e "$tree" ] || [ -n "$leftovers" ] || [ -e "$cache/download/demo-1.0-1" ]; then
                fail_case "$name" "left a tree or a download: $(ls "$cache/src" "$cache/download")"
            else
                # The next run starts clean: against a good archive it unpacks the whole package.
                mv "$cache.err" "$cache.refused"
                fetch good "$cache"
                if [ "$status" -ne 0 ] || [ "$(cat "$tree/README" 2>/dev/null)" != patched ]; then
                    fail_case "$name" "a good archive after the failure did not unpack: $(tail -n 8 "$cache.err")"
                else
                    echo "ok   $name: refused, which the user sees as:"
                    sed -n '/^error:/,$p' "$cache.refused" | sed 's/^/       /'
                fi
            fi ;;
    esac
done

# Ctrl-C halfway through the unpack: a stand-in for dpkg-source leaves what the real one
# leaves at that point and waits; the whole process group then gets SIGINT, as from a terminal.
cache="$work/cache-interrupted"
mkdir -p "$work/stubs"
cat > "$work/stubs/dpkg-source" <<'STUB'
#!/bin/sh
for last; do :; done
mkdir -p "$last" "$(dirname "$last")/demo_1.0.orig.tar.gz.tmp-extract.Int1"
touch "$MARKER"
exec sleep 60
STUB
chmod +x "$work/stubs/dpkg-source"
status="$(MARKER="$work/unpacking" PATH="$work/stubs:$PATH" VEMORIN_CACHE="$cache" \
    VEMORIN_MIRROR="http://127.0.0.1:$port/good" python3 - "$fetch" "$work/unpacking" <<'PY'
import os, signal, subprocess, sys, time
run = subprocess.Popen([sys.argv[1], "demo", "1.0-1"], start_new_session=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
for _ in range(600):
    if os.path.exists(sys.argv[2]) or run.poll() is not None:
        break
    time.sleep(0.1)
os.killpg(run.pid, signal.SIGINT)
print(run.wait())
PY
)"
left="$(find "$cache/src" "$cache/download" -mindepth 1 -maxdepth 1 2>/dev/null || true)"
if [ ! -e "$work/unpacking" ]; then
    fail_case "Ctrl-C during the unpack" "the unpack never started (exit $status)"
elif [ "$status" -eq 0 ] || [ -n "$left" ]; then
    fail_case "Ctrl-C during the unpack" "exit $status, left: $left"
else
    echo "ok   Ctrl-C during the unpack: stopped (exit $status), nothing left behind"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures case(s) failed" >&2
    exit 1
fi
echo "All download cases passed"

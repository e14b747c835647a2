#!/usr/bin/env bash
# The setup script run by a user who is not root, on a machine without sudo and with a package
# missing: it stops before building and says what to run as root.
script=${1:?usage: setup_test.sh path/to/scripts/setup}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# a copy of the script in a tree of its own, so that nothing is built in the real one
mkdir -p "$tmp/tree/scripts" "$tmp/bin"
cp "$script" "$tmp/tree/scripts/setup"
# what the script calls, and nothing else: no sudo; a user id that is not root; ninja-build missing
for c in bash dirname cat; do
    ln -s "$(command -v "$c")" "$tmp/bin/$c"
done
printf '#!/bin/sh\necho 1000\n' >"$tmp/bin/id"
printf '#!/bin/sh\n[ "$2" != ninja-build ]\n' >"$tmp/bin/dpkg"
for c in apt-get cmake; do
    printf '#!/bin/sh\necho "%s ran" >>"%s/ran"\n' "$c" "$tmp" >"$tmp/bin/$c"
done
chmod +x "$tmp/bin/"*

out=$(cd "$tmp" && PATH="$tmp/bin" bash tree/scripts/setup start 2>&1)
rc=$?
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
[ "$rc" -ne 0 ] || fail "the script went on (exit 0)"
case "$out" in *"sudo: command not found"*) fail "it tried sudo: $out" ;; esac
case "$out" in *"apt-get install -y ninja-build"*) ;; *) fail "no root command for the missing package: $out" ;; esac
case "$out" in *"as root"*) ;; *) fail "it does not say to run it as root: $out" ;; esac
[ ! -e "$tmp/ran" ] || fail "it ran $(cat "$tmp/ran")"
[ "$failures" -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
[ "$failures" -eq 0 ]

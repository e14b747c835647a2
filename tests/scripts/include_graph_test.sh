#!/usr/bin/env bash
# The include-graph script against two small trees: one that keeps the layer order, one that breaks
# it in every way the script must catch.
script=${1:?usage: include_graph_test.sh path/to/include-graph}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# put FILE LINE...: writes the lines into the tree
put() {
    local f=$1
    shift
    mkdir -p "${f%/*}"
    printf '%s\n' "$@" >"$f"
}

expect_eq() { # what expected actual
    [ "$2" = "$3" ] || fail "$1"$'\n--- expected\n'"$2"$'\n--- got\n'"$3"
}

# ---- a tree in order -------------------------------------------------------------------------------
good=$tmp/good
mkdir -p "$good"
(
    cd "$good" || exit 1
    put platform/thread.h '#pragma once'
    put gw/gwcore.h '#include "platform/thread.h"' '#include <QWidget>'
    put gw/gwcore.cpp '#include "gw/gwcore.h"' '#include "gwcore.h"'
    put ONLINE/link/wire/opcodes.h '#include "gw/gwcore.h"'
    put ONLINE/link/oonline.cpp '#include "ONLINE/link/wire/opcodes.h"' '#include "drivers/lnkdrv/lnkdrv.h"' \
        '  #  include "gw/gwcore.h"' '// #include "HAUPTFST/app/katamsio.h"'
    put drivers/lnkdrv/lnkdrv.h '#include "HAUPTFST/app/katamsio.h"'
    put HAUPTFST/app/katamsio.h '#include "ONLINE/link/wire/opcodes.h"' '#include "../../gw/gwcore.h"'
    # not read: tests, bench, the simulator
    put tests/gw/gwcore_test.cpp '#include "HAUPTFST/app/katamsio.h"'
    put bench/link/bench.cpp '#include "HAUPTFST/app/katamsio.h"'
    put sim/model.cpp '#include "HAUPTFST/app/katamsio.h"'
)
out=$(bash "$script" --root "$good" --check 2>&1)
rc=$?
expect_eq "an ordered tree passes the check silently" "0:" "$rc:$out"

out=$(bash "$script" --root "$good" 2>&1)
rc=$?
expect_eq "the graph of an ordered tree, bottom up, without self arrows" "0:gw -> platform (1)
ONLINE/link/wire -> gw (1)
ONLINE/link -> drivers/lnkdrv (1)
ONLINE/link -> gw (1)
ONLINE/link -> ONLINE/link/wire (1)
HAUPTFST/app -> gw (1)
HAUPTFST/app -> ONLINE/link/wire (1)" "$rc:$out"

# ---- a tree that breaks the order ------------------------------------------------------------------
bad=$tmp/bad
mkdir -p "$bad"
(
    cd "$bad" || exit 1
    put platform/thread.h '#pragma once'
    put gw/gwcore.h '#include "platform/thread.h"'
    # the longest listed folder decides: wire lies below the rest of the link
    put ONLINE/link/wire/opcodes.h '#pragma once' '#include "ONLINE/link/oonline.h"'
    put ONLINE/link/oonline.h '#include "ONLINE/link/wire/opcodes.h"' '#include "ONLINE/link/views/statusbar.h"'
    put ONLINE/link/views/statusbar.h '#include "ONLINE/link/oonline.h"'
    put DINPROG/editor.cpp '#include "gw/gwcore.h"' '#include "project/pdckprojekt.h"'
    put project/pdckprojekt.h '#include "DINPROG/editor.h"'
    # beside the including file first: this one is project/tedata.h, the next one is not
    put project/pdckprojekt.cpp '#include "tedata.h"' '#include "../HAUPTFST/app/katamsio.h"'
    put project/tedata.h '#pragma once'
    put hardware/hwbasis.cpp '#include "tedata.h"'
    put gw/gwtest.cpp '#include "sim/controller.h"'
    put framework/globals.cpp '#include "ONLINE/transfer/upload.h"'
    put HAUPTFST/app/katamsio.h '#pragma once'
)
out=$(bash "$script" --root "$bad" --check 2>&1)
rc=$?
expect_eq "every include against the order, by file and line, and nothing else" "1:DINPROG/editor.cpp:2: includes \"project/pdckprojekt.h\": DINPROG may not include project, which lies above it
ONLINE/link/oonline.h:2: includes \"ONLINE/link/views/statusbar.h\": ONLINE/link may not include ONLINE/link/views, which lies above it
ONLINE/link/wire/opcodes.h:2: includes \"ONLINE/link/oonline.h\": ONLINE/link/wire may not include ONLINE/link, which lies above it
framework/globals.cpp:1: includes \"ONLINE/transfer/upload.h\": ONLINE/transfer/upload.h lies in no folder of the layer order
gw/gwtest.cpp:1: includes \"sim/controller.h\": gw may not include sim/ (test code only)
hardware/hwbasis.cpp:1: includes \"tedata.h\": tedata.h lies in no folder of the layer order
project/pdckprojekt.cpp:2: includes \"../HAUPTFST/app/katamsio.h\": project may not include HAUPTFST/app, which lies above it" "$rc:$out"

out=$(bash "$script" --root "$bad" 2>/dev/null)
case "$out" in
*"ONLINE/link/wire -> ONLINE/link (1)"*"DINPROG -> project (1)"*"project -> DINPROG (1)"*) ;;
*) fail "the graph keeps the upward arrows, in layer order: $out" ;;
esac

out=$(bash "$script" --root "$bad" --dot 2>/dev/null)
rc=$?
[ $rc = 1 ] || fail "--dot exits 1 on an upward include (got $rc)"
case "$out" in
"digraph includes {"*'"DINPROG" -> "project" [label="1", color=red, fontcolor=red];'*'"project" -> "DINPROG" [label="1"];'*"}") ;;
*) fail "dot marks the upward arrows only: $out" ;;
esac
case "$out" in
*'"axes";'*) fail "dot draws a folder that does not exist" ;;
esac

bash "$script" --no-such-option >/dev/null 2>&1
[ $? = 2 ] || fail "an unknown option is a usage error"

[ $failures = 0 ] && echo "all include-graph checks passed"
exit $((failures > 0))

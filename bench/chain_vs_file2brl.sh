#!/usr/bin/env bash
# The whole chain (wpxin, vorten, paglin with the default job settings) on a
# 10 MB document against file2brl of liblouisutdml on the same text, with the
# same braille table, line length and page length. Prints each step's time
# and the ratio.
#
#   bench/chain_vs_file2brl.sh [megabytes]      (TRV_BUILD_DIR, default build-bench)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
size=${1:-10}
build=${TRV_BUILD_DIR:-$here/build-bench}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTRV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target wpxin vorten paglin >/dev/null
if ! command -v file2brl >/dev/null; then
  echo "file2brl is not installed (Debian: liblouisutdml-bin); scripts/install-deps adds it" >&2
  exit 1
fi
work=$(mktemp -d /tmp/brlbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 "$here/bench/make_document.py" "$here/data/samples/SJAANTJE.WP" "$work/BIG.WP" \
  "$work/big.txt" "$size"
export TRVSPEC="$here/data/"
now() { date +%s.%N; }
run() {  # program, values...; exit status 0 or 1 is success
  local status=0
  (cd "$work" && "$build/bin/$@" 2>>"$work/messages") || status=$?
  if [ "$status" -gt 1 ]; then cat "$work/messages" >&2; exit 1; fi
}
t0=$(now)
run wpxin BIG.WP BIG.MRK + - - + + 1 300
t1=$(now)
run vorten : KESTRA.BTB OLMIN.SCT BIG.MRK BIG.BRL
t2=$(now)
run paglin : DORIC.FCT LUMEN.HCT FARLO.SCT BIG.BRL PALIS.OCT BIG.BRF + 25 40 3 1 2 2 0 0 1 3
t3=$(now)
# file2brl leaves its work file in the current directory: keep it in ours.
(cd "$work" && file2brl -T -C literaryTextTable=en-ueb-g2.ctb -C cellsPerLine=40 \
  -C linesPerPage=25 big.txt big.brf 2>>"$work/messages")
t4=$(now)
awk -v a="$t0" -v b="$t1" -v c="$t2" -v d="$t3" -v e="$t4" \
    -v doc="$(stat -c %s "$work/BIG.WP")" -v ours="$(stat -c %s "$work/BIG.BRF")" \
    -v theirs="$(stat -c %s "$work/big.brf")" -v cpus="$(nproc)" 'BEGIN {
  chain = d - a; other = e - d;
  printf "document      %.1f MB WordPerfect 5.1, %d processors\n", doc / 1e6, cpus;
  printf "wpxin         %7.2f s\n", b - a;
  printf "vorten        %7.2f s\n", c - b;
  printf "paglin        %7.2f s\n", d - c;
  printf "chain         %7.2f s  (BRF %.1f MB)\n", chain, ours / 1e6;
  printf "file2brl      %7.2f s  (BRF %.1f MB)\n", other, theirs / 1e6;
  printf "ratio         %7.2f  (file2brl time / chain time; target 1.5)\n", other / chain;
}'

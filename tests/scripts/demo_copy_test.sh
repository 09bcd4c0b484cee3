#!/usr/bin/env bash
# The checks are strings evaluated later, and `out` is read by them.
# shellcheck disable=SC2016,SC2034,SC2317
# scripts/demo-copy: the demo's copy of a shipped file is made when missing, kept while
# the shipped file stays the same (changed by the user or not), and renewed when the
# shipped file changes, a copy the user changed being kept under a dated name.
set -uo pipefail
script="$1"
failures=0
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
shipped=$dir/ship/demo.tvr copy=$dir/demo/demo.tvr stamp=$dir/demo/shipped/demo.tvr
mkdir -p "$dir/ship" "$dir/demo"

check() {  # what condition
  if ! eval "$2"; then
    echo "FAIL: $1 ($2)"
    failures=$((failures + 1))
  fi
}
run() { out=$(bash "$script" "$shipped" "$copy" "$stamp" 2>"$dir/err"); }
backups() { find "$dir/demo" -maxdepth 1 -name 'demo-*.tvr' | wc -l; }

echo one >"$shipped"
run
check "first run copies" '[ "$out" = renewed ] && [ "$(cat "$copy")" = one ] && [ "$(backups)" = 0 ]'

echo "one, positions saved" >"$copy"
run
check "the same shipped file keeps the user's copy" '[ -z "$out" ] && [ "$(cat "$copy")" = "one, positions saved" ]'

echo two >"$shipped"
run
check "a newer shipped file renews the copy" '[ "$out" = renewed ] && [ "$(cat "$copy")" = two ]'
check "the changed copy is kept aside" '[ "$(backups)" = 1 ] && grep -qx "one, positions saved" "$dir"/demo/demo-*.tvr'
check "and the user is told" 'grep -q "demo-.*\.tvr" "$dir/err"'

echo three >"$shipped"
run
check "an unchanged copy is renewed without a backup" '[ "$out" = renewed ] && [ "$(cat "$copy")" = three ] && [ "$(backups)" = 1 ]'

rm -f "$stamp"
echo "from an older demo" >"$copy"
run
check "a copy without a record of its origin is kept aside too" '[ "$(cat "$copy")" = three ] && [ "$(backups)" = 2 ]'

[ "$failures" -eq 0 ] && echo "demo-copy: all cases passed"
exit "$failures"

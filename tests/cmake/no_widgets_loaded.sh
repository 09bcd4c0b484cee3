#!/usr/bin/env bash
# Every binary of the list (the model libraries and the model tests) loads no Qt
# Widgets: ldd resolves what each one pulls in at run time, through every library.
set -uo pipefail
list="$1"
status=0
count=0
while IFS= read -r binary; do
  [ -n "$binary" ] || continue
  count=$((count + 1))
  if [ ! -e "$binary" ]; then
    echo "missing: $binary"
    status=1
    continue
  fi
  if ldd "$binary" | grep -E 'libQt6(Widgets|PrintSupport|OpenGLWidgets)'; then
    echo "loads Qt Widgets: $binary"
    status=1
  fi
done <"$list"
[ "$count" -gt 0 ] || { echo "no binary listed in $list"; exit 1; }
echo "$count binaries checked"
exit "$status"

#!/usr/bin/env bash
# scripts/check-layers against small trees: each include that crosses a layer
# upwards fails the check, the same include in an allowed direction passes.
set -uo pipefail
script="$1"
failures=0

# expect STATUS FILE INCLUDE: a tree holding FILE with that one include line.
expect() {
  local want="$1" file="$2" include="$3" tree
  tree="$(mktemp -d)"
  mkdir -p "$tree/$(dirname "$file")"
  printf '#include "platform/clock.h"\n%s\n' "$include" > "$tree/$file"
  bash "$script" "$tree" >/dev/null 2>&1
  local got=$?
  rm -rf "$tree"
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $file with '$include' gave $got, expected $want"
    failures=$((failures + 1))
  fi
}

expect 1 shared/link/interface_link.h '#include "locos/model/vehicle.h"'
expect 1 elements/track.cpp '#include "locos/model/send_queue.h"'
expect 1 diagrams/model/page_file.cpp '#include "locos/model/vehicle.h"'
expect 1 diagrams/window/page.cpp '#include "signalbox/frame/signal_box_frame.h"'
expect 1 locos/shell/loco_settings.h '#include "signalbox/model/program_settings.h"'
expect 1 locos/shell/loco_settings.h '#  include <signalbox/model/program_settings.h>'
expect 1 platform/gdi.cpp '#include "elements/element.h"'
expect 1 signalbox/frame/frame.cpp '#include "locos/model/vehicle.h"'
expect 1 platform/serial.cpp '#include "tests/support/fake_serial.h"'
expect 0 tests/shared/link/link_fixture.h '#include "tests/support/fake_serial.h"'
expect 0 signalbox/pages/page_windows.cpp '#include "diagrams/window/diagram_window.h"'
expect 0 locos/shell/loco_settings.h '#include "shared/settings/window_placement.h"'
expect 0 diagrams/model/page_file.cpp '// #include "signalbox/frame/x.h" is not an include'

# The repository itself keeps to its layers.
bash "$script" || { echo "FAIL: the repository breaks a layer"; failures=$((failures + 1)); }
exit "$failures"

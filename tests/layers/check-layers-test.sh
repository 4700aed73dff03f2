#!/usr/bin/env bash
# The layer check on a copy of the source tree: the tree as it stands passes, and an include the
# table forbids, an include of a folder of no library and a README row that differs from the
# table each fail, named by file and line.
#   check-layers-test.sh SOURCE_DIR
source "$(dirname "$0")/../support/script-guard.sh"
set -euo pipefail
guard_deadline 120

src=$(cd "$1" && pwd)
copy=$(mktemp -d)
guard_on_exit rm -rf "$copy"

fresh_copy() {
  rm -rf "${copy:?}"/*
  # What the check reads: the sources, the build files, the README and the table; no build folder.
  (cd "$src" && find . -mindepth 1 -type d \( -name '.*' -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \
    -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name CMakeLists.txt -o -name README.md \
    -o -path ./scripts/layers.txt -o -path ./scripts/check-layers.py \) -print0) |
    (cd "$src" && xargs -0 cp --parents -t "$copy")
}

# Runs the check on the copy; it must fail with a line holding MESSAGE.
expect_fault() {
  local message=$1 out
  if out=$(python3 "$copy/scripts/check-layers.py" 2>&1); then
    echo "FAIL: the check passed, expected: $message" >&2
    exit 1
  fi
  if ! grep -qF -- "$message" <<<"$out"; then
    echo "FAIL: expected '$message' among:" >&2
    echo "$out" >&2
    exit 1
  fi
}

fresh_copy
python3 "$copy/scripts/check-layers.py"

# The melody engine includes a window header: engine may use files alone.
engine=engine/core/Conversion.cpp
lines=$(wc -l <"$copy/$engine")
echo '#include "platform/ui/Form.h"' >>"$copy/$engine"
expect_fault "$engine:$((lines + 1)): includes platform/ui/Form.h: engine may not use ui"

# The dump includes the tests' support, which is in no library.
fresh_copy
sed -i '0,/^#include "/s//#include "tests\/support\/TempDir.h"\n#include "/' "$copy/hexdump/HexDump.cpp"
expect_fault "hexdump/HexDump.cpp:"
expect_fault "includes tests/support/TempDir.h, which is in no library of scripts/layers.txt"

# The README says the window layer uses less than the table lets it.
fresh_copy
sed -i '/^| `platform\/ui\/` /s/files, picture, textfile;/files, picture;/' "$copy/README.md"
expect_fault "the row of platform/ui/ may use files, picture; scripts/layers.txt says files, picture, textfile"

echo "check-layers: every fault seen, the real tree passes"

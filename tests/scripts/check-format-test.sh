#!/usr/bin/env bash
# A file clang-format would change is refused; the same file once formatted passes.
set -euo pipefail
check=${1:?path to scripts/check-format}
root=$(cd "$(dirname "$check")/.." && pwd)
work=$(mktemp -d "$root/build/check-format-test.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'namespace tessary {\nint  twice( int x ){return x*2;}\n}\n' >"$work/Planted.cpp"
if "$check" "$work/Planted.cpp" >/dev/null 2>&1; then
  echo "FAIL: an unformatted file passed"
  exit 1
fi
echo "ok: an unformatted file is refused"
(cd "$root" && clang-format --style=file -i "$work/Planted.cpp")
"$check" "$work/Planted.cpp" >/dev/null
echo "ok: the formatted file passes"

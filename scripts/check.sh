#!/usr/bin/env bash
# Fast standing checks of the tree, run first by scripts/test-all.sh:
#  1. every C/C++ source is as clang-format (the root .clang-format) leaves it;
#  2. toskel's #includes go down its layer order (docs/ARCHITECTURE.md), and the
#     emulators and stand-ins include no product header, nor the products theirs;
#  3. no CMakeLists.txt reaches into another component's tests/ folder;
#  4. no test, fuzz target or benchmark listens on a fixed port.
# Each failure names the file and line.  Uses only git, bash, awk and clang-format.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
fail=0
say() { printf '%s\n' "$*"; fail=1; }

# --- 1. format --------------------------------------------------------------
clang_format="${CLANG_FORMAT:-clang-format-14}"
command -v "$clang_format" >/dev/null 2>&1 || clang_format=clang-format
mapfile -t sources < <(git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
if [ ${#sources[@]} -gt 0 ]; then
  while IFS= read -r line; do
    case "$line" in
      *": error: code should be clang-formatted"*) say "format: ${line%%: error:*}: run clang-format -i on this file" ;;
    esac
  done < <(printf '%s\0' "${sources[@]}" | xargs -0 -n 50 -P 8 "$clang_format" --dry-run -Werror 2>&1)
fi

# --- 2. layers --------------------------------------------------------------
# toskel's layers, top first; a file may include headers of its own layer or
# of any layer below it.  One line per folder: rank and folder; a folder
# inside another is listed before it (classes/OEM before classes).
layers="1 toskel/open/toskel
2 toskel/ip/toskel/remote
3 toskel/legacy
4 toskel/open/classes/OEM
5 toskel/open/provider
6 toskel/open/objmgr
6 toskel/open/map
6 toskel/open/classes
7 toskel/ip/syscore
8 toskel/ip/qelipmi
9 toskel/open/cs"
# The headers of each layer and component (tests, fuzzers and benchmarks left out).
git ls-files '*.h' '*.hpp' '*.def' '*.inc' | grep -v -E '/(tests|fuzz|bench)/' >/tmp/check-headers.$$
git grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' '*.inc' \
  | grep -v -E '^[^:]*/(tests|fuzz|bench)/' >/tmp/check-includes.$$
awk -v layers="$layers" '
  BEGIN {
    n = split(layers, rows, "\n")
    for (i = 1; i <= n; i++) { split(rows[i], f, " "); rank[f[2]] = f[1]; dirs[i] = f[2] }
    ndirs = n
  }
  function layer(path,   i) { for (i = 1; i <= ndirs; i++) if (index(path, dirs[i] "/") == 1) return dirs[i]; return "" }
  function side(path) {
    if (path ~ /^emulator\//) return "emulator"
    if (path ~ /^platform\/[^\/]*\/include\//) return "entry"
    if (path ~ /^platform\//) return "emulator"
    return "product"
  }
  FNR == NR {
    b = $0; sub(/.*\//, "", b)
    owner[b] = owner[b] " " $0
    next
  }
  {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
    inc = rest; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    b = inc; sub(/.*\//, "", b)
    if (!(b in owner)) next
    m = split(owner[b], cands, " ")
    # the header the include means: one in the same folder tree wins, else every candidate counts
    fl = layer(file); fs = side(file)
    okLayer = 0; badLayer = ""; okSide = 0; badSide = ""
    for (k = 1; k <= m; k++) {
      h = cands[k]; if (h == "") continue
      hs = side(h)
      if (hs == "entry" || hs == fs) okSide = 1; else badSide = h
      hl = layer(h)
      if (fl == "" || hl == "" || rank[hl] >= rank[fl]) okLayer = 1; else badLayer = h
    }
    if (!okSide) printf "side: %s:%s: includes %s (products, emulators and stand-ins share only entry-point headers)\n", file, line, badSide
    else if (!okLayer) printf "layer: %s:%s: includes %s, which lies above %s\n", file, line, badLayer, fl
  }
' /tmp/check-headers.$$ /tmp/check-includes.$$ >/tmp/check-layers.$$
rm -f /tmp/check-headers.$$ /tmp/check-includes.$$
if [ -s /tmp/check-layers.$$ ]; then
  while IFS= read -r l; do say "$l"; done </tmp/check-layers.$$
fi
rm -f /tmp/check-layers.$$

# --- 3. no CMake path into another component's tests/ -------------------------
while IFS= read -r hit; do
  [ -n "$hit" ] && say "cmake: $hit: reaches into a tests/ folder; use the shared test-support library"
done < <(git grep -n -E 'PROJECT_SOURCE_DIR\}/[A-Za-z0-9_/]*tests' -- '*CMakeLists.txt' || true)

# --- 4. no fixed port for a test's listener ----------------------------------
# Every peer a test starts (in-process or a child) listens on port 0 and names
# the port it got, so that parallel cases, two build trees and unrelated
# programs never meet.  Matched in the sources of tests/, fuzz/, bench/ and
# testsupport/: a bind to a fixed non-zero port (sin_port = htons(N or NAME),
# Python's bind((host, N))), a listener's switch with one (--listen ADDR:PORT,
# --port N and its kin, s_server -accept, socat TCP-LISTEN:N), and the legacy
# emulator's HTTPS face without --probe-port (its probe otherwise takes 5869).
# Addresses and ports that are only data (host tables, parsing cases) are not
# matched.
mapfile -t test_sources < <(git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' '*.sh' '*.py' |
  grep -E '(^|/)(tests|fuzz|bench)/|^testsupport/')
if [ ${#test_sources[@]} -gt 0 ]; then
  while IFS= read -r hit; do
    [ -n "$hit" ] && say "port: $hit"
  done < <(awk '
    function fixed(text,   digits) {
      if (!match(text, /[0-9]+[^0-9]*$/)) return 0
      digits = substr(text, RSTART, RLENGTH); sub(/[^0-9]+$/, "", digits)
      return digits + 0 >= 1 && digits + 0 <= 65535
    }
    function check(re, what,   rest, found) {
      rest = $0
      while (match(rest, re)) {
        found = substr(rest, RSTART, RLENGTH)
        if (fixed(found)) { printf "%s:%d: %s with a fixed port (%s); listen on port 0 and use the port it names\n", FILENAME, FNR, what, found; return }
        rest = substr(rest, RSTART + RLENGTH)
      }
    }
    FNR == 1 { if (https != "" && !probe) print https; https = ""; probe = 0 }
    {
      check("--listen[\" ,=]+[^ \",]*:[0-9]+", "--listen")
      check("--listen\"?, *[^,]*\":[0-9]+\"", "--listen")
      check("--(port|web-port|cd-port|secure-port|probe-port)[\" ,=]+[0-9]+", "a port switch")
      check("-accept\"?,? *\"?([0-9.]*:)?[0-9]+", "s_server -accept")
      check("-accept\", [^,]*\":[0-9]+\"", "s_server -accept")
      check("TCP[46]?-LISTEN:[0-9]+", "socat")
      check("bind\\(\\([^)]*, *[0-9]+\\)\\)", "bind")
      check("sin6?_port *= *htons\\( *[0-9]+u? *\\)", "a bind")
      if (match($0, /sin6?_port *= *htons\( *[A-Z][A-Z0-9_]* *\)/))
        printf "%s:%d: a bind with a fixed port (%s); listen on port 0 and use the port it names\n", FILENAME, FNR, substr($0, RSTART, RLENGTH)
      if ($0 ~ /--https([" ,]|$)/ && https == "") https = sprintf("%s:%d: the legacy emulator'"'"'s HTTPS face without --probe-port (its probe takes 5869); pass --probe-port 0", FILENAME, FNR)
      if ($0 ~ /--probe-port/) probe = 1
    }
    END { if (https != "" && !probe) print https }
  ' "${test_sources[@]}")
fi

if [ "$fail" -ne 0 ]; then
  echo "check.sh: failed"
  exit 1
fi
echo "check.sh: format, layers, test paths and test ports are in order"

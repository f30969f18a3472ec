#!/usr/bin/env bash
# Runs the examples of README.md and of the component READMEs, as a new user
# would paste them into a root shell at the top of the clone.
#
# usage: scripts/readme-check.sh [BUILD_DIR]      (default: build)
#
# Which blocks run: a fenced block that opens with ```sh on the line right
# after the line <!-- runnable -->.  A block marked <!-- runnable skip: WHY -->
# is listed as skipped with its reason.  Every other block is text only.
#
# How a block runs:
#   - as its own bash script with `set -e`: a simple command or a pipeline
#     (its last command) that exits non-zero fails the block; lines ending in
#     `\` are joined with the next one first;
#   - a line that is expected to fail ends in the comment `# exits N`: it must
#     exit with exactly N (and then the block goes on);
#   - as root (the check is skipped for other users), with standard input
#     /dev/null, from a fresh private folder that shows the clone's top-level
#     entries as links (`build` links to BUILD_DIR), so `build/bin/toskel` and
#     `emulator/...` work as written and files a block writes stay private;
#   - with private emulator state, in case a block forgets its own:
#     QEL_EMULATOR_STATE, FLASH_EMULATOR_STATE, NVME_EMU_DIR, TOSKEL_PID_FILE,
#     TOSKEL_STANDALONE_FILE and TMPDIR point into that folder;
#   - with the legacy probe of `toskel -r` (TOSKEL_LEGACY_PORT, unless a block
#     sets its own) sent to a loopback port that this script holds bound and
#     never listens on, so that whatever else on the machine answers on port
#     5869 cannot take a block's remote commands;
#   - within a generous time bound (READMECHECK_TIMEOUT seconds, default 120):
#     a block that has not ended by then fails as hung.  Speed is never judged.
#   - whatever a block leaves running in the background is ended after it.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)" || { echo "readme-check: no build folder ${1:-$top/build}" >&2; exit 2; }
limit="${READMECHECK_TIMEOUT:-120}"

if [ "$(id -u)" -ne 0 ]; then
  echo "readme-check: the examples are written for root; skipped (run as root to check them)"
  exit 0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/readme-check.XXXXXX")"
holder=""
trap 'rm -rf "$work"; [ -n "$holder" ] && kill "$holder" 2>/dev/null' EXIT

# A loopback port held bound but never listened on: every connection to it
# is refused, and nothing else can take it while the examples run.
coproc PORT_HOLDER { exec python3 -c 'import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
sys.stdin.read()'; }
holder="$PORT_HOLDER_PID"
read -r -t 10 refused_port <&"${PORT_HOLDER[0]}" || { echo "readme-check: could not hold a loopback port" >&2; exit 2; }

# Writes the runnable blocks of one README as numbered files under $2:
# N.sh (the block's lines), N.at (README line of each line), N.skip (reason).
extract() {
  awk -v out="$2" '
    function close_block() { close(out "/" n ".sh"); close(out "/" n ".at") }
    state == 0 && /^<!-- runnable( skip: .*)? -->[ \t]*$/ {
      skip = ""
      if ($0 ~ /skip: /) { skip = $0; sub(/^<!-- runnable skip: /, "", skip); sub(/ -->[ \t]*$/, "", skip) }
      marker = NR; state = 1; next
    }
    state == 1 {
      if ($0 !~ /^```sh[ \t]*$/) { printf "%d: <!-- runnable --> is not followed by a ```sh line\n", marker > "/dev/stderr"; bad = 1; state = 0; next }
      n++; state = 2
      print NR + 1 > (out "/" n ".line")
      close(out "/" n ".line")
      if (skip != "") { print skip > (out "/" n ".skip"); close(out "/" n ".skip") }
      printf "" > (out "/" n ".sh")
      next
    }
    state == 2 {
      if ($0 ~ /^```[ \t]*$/) { close_block(); state = 0; next }
      print > (out "/" n ".sh")
      print NR > (out "/" n ".at")
    }
    END {
      if (state == 2) { printf "block at line %d has no closing ```\n", marker > "/dev/stderr"; bad = 1 }
      exit bad
    }' "$1"
}

# Turns a block into a script: joined continuation lines, `# exits N` lines
# checked for their exit status, and an error trap that names the README line.
transform() {
  local src="$1" at="$2" readme="$3"
  awk -v readme="$readme" -v atfile="$at" '
    BEGIN {
      while ((getline l < atfile) > 0) lines[++nat] = l
      print "set -e"
      print "__fail() { echo \"readme-check: " readme ":$1: exit $2: $3\" >&2; exit 1; }"
      print "__expect() { [ \"$2\" -eq \"$1\" ] || { echo \"readme-check: " readme ":$3: exit $2, expected $1\" >&2; exit 1; }; }"
      printf "__at=("
    }
    {
      i++
      if (cont == "") start = lines[i]
      if ($0 ~ /\\$/) { cont = cont substr($0, 1, length($0) - 1); next }
      text = cont $0; cont = ""
      starts[++n] = start; body[n] = text
    }
    END {
      if (cont != "") { starts[++n] = start; body[n] = cont }
      for (k = 1; k <= n; ++k) printf " %d", starts[k]
      print " )"
      # one script line per logical line, after the five header lines
      print "trap '\''__rc=$?; __fail \"${__at[LINENO-6]}\" \"$__rc\" \"$BASH_COMMAND\"'\'' ERR"
      for (k = 1; k <= n; ++k) {
        t = body[k]
        if (match(t, /#[ \t]*exits[ \t]+[0-9]+[ \t]*$/)) {
          want = substr(t, RSTART, RLENGTH); sub(/^#[ \t]*exits[ \t]+/, "", want); sub(/[ \t]*$/, "", want)
          cmd = substr(t, 1, RSTART - 1)
          printf "if %s; then __rc=0; else __rc=$?; fi; __expect %s \"$__rc\" %d\n", cmd, want, starts[k]
        } else {
          print t
        }
      }
    }' "$src"
}

passed=0 failed=0 skipped=0
cd "$top"
mapfile -t readmes < <(find . \( -path ./.git -o -path './build*' \) -prune -o -name README.md -print | sed 's|^\./||' | sort)
for readme in "${readmes[@]}"; do
  blocks="$work/blocks/$readme"
  mkdir -p "$blocks"
  if ! extract "$top/$readme" "$blocks"; then
    echo "readme-check: $readme: malformed runnable marker" >&2
    failed=$((failed + 1))
    continue
  fi
  for sh in $(ls "$blocks"/*.sh 2>/dev/null | sort -V); do
    n="${sh%.sh}"
    where="$readme:$(cat "$n.line")"
    if [ -f "$n.skip" ]; then
      echo "readme-check: $where skipped: $(cat "$n.skip")"
      skipped=$((skipped + 1))
      continue
    fi
    run="$(mktemp -d "$work/run.XXXXXX")"
    for entry in "$top"/* "$top"/.[!.]*; do
      name="$(basename "$entry")"
      case "$name" in .git | build | build-*) continue ;; esac
      ln -s "$entry" "$run/$name"
    done
    ln -s "$build" "$run/build"
    mkdir -p "$run/.state/qel" "$run/.state/flash" "$run/.state/nvme" "$run/.state/tmp"
    transform "$sh" "$n.at" "$readme" > "$run/.block.sh"
    (
      cd "$run"
      export QEL_EMULATOR_STATE="$run/.state/qel" FLASH_EMULATOR_STATE="$run/.state/flash" \
        NVME_EMU_DIR="$run/.state/nvme" TOSKEL_PID_FILE="$run/.state/toskel.pid" \
        TOSKEL_STANDALONE_FILE="$run/.state/standalone" TMPDIR="$run/.state/tmp" \
        TOSKEL_LEGACY_PORT="$refused_port"
      # timeout makes its own process group: on expiry, and after the block,
      # everything the block started is ended with it
      timeout -k 10 "$limit" bash .block.sh </dev/null >"$run/.log" 2>&1 &
      group=$!
      wait "$group"
      rc=$?
      kill -TERM -- "-$group" 2>/dev/null && sleep 0.5 && kill -KILL -- "-$group" 2>/dev/null
      exit "$rc"
    )
    rc=$?
    if [ "$rc" -eq 0 ]; then
      echo "readme-check: $where ok"
      passed=$((passed + 1))
    else
      [ "$rc" -eq 124 ] && echo "readme-check: $where did not end within ${limit}s" >&2
      echo "readme-check: $where FAILED; its output:" >&2
      tail -n 40 "$run/.log" | sed 's/^/    /' >&2
      failed=$((failed + 1))
    fi
    rm -rf "$run"
  done
done
echo "readme-check: $passed passed, $failed failed, $skipped skipped"
if [ $((passed + failed)) -eq 0 ]; then
  echo "readme-check: no runnable block found" >&2
  exit 1
fi
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# The painter session of the terminal-bytes measure: choicesmith opens mainmnu (four prompts at
# column 30, rows 6 to 12, with the Date and Time prompts), and the keys of session.keys move
# prompts, type text, open the box pull-down and draw an elastic box. termbytes runs it on a
# pseudo-terminal of 80 x 24 (TERM=xterm-256color), counts the bytes choicesmith writes per key
# and the bytes ncurses writes to paint the same screens, and this prints the table, the typing
# steps' ratio and the whole session's ratio.
#
#     bench/painter/session.sh [BIN]      BIN: the built programs (default build-bench/bin)
#
# TERMBYTES names the termbytes folder (default /work/shared/tools/termbytes); KEEP=DIR keeps
# the recording there (ours.json is what bench/painter/frames.py turns into the replay test's
# frames).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
bin=$(cd "${1:-$top/build-bench/bin}" && pwd)
termbytes=${TERMBYTES:-/work/shared/tools/termbytes}
[ -x "$bin/choicesmith" ] || { echo "session.sh: no choicesmith in $bin" >&2; exit 1; }
[ -f "$termbytes/compare.py" ] || { echo "session.sh: no termbytes in $termbytes" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/korva-painter-XXXXXX")
trap 'rm -rf "$work"' EXIT
project="$work/project"
mkdir -p "$project"/{exe,menus,records,reports,screens,src,batches}
cp "$here/mainmnu.mnu" "$project/menus/"
keep=${KEEP:-$work/keep}
mkdir -p "$keep"

# The Esc wait of ncurses (ESCDELAY) short, so that the lone Esc of the keys is taken at once.
/usr/bin/python3 "$termbytes/compare.py" --env ESCDELAY=25 --script "$here/session.keys" \
    --keep "$keep" --json "$keep/table.json" -- \
    env -C "$project" "PATH=$bin:$PATH" "HOME=$project" choicesmith

/usr/bin/python3 - "$keep/table.json" <<'PY'
import json, sys
t = json.load(open(sys.argv[1]))
typed = [s for s in t["steps"] if s["key"].startswith("text:")]
ours = sum(s["ours"] for s in typed)
nc = sum(s["ncurses"] for s in typed)
print("typing (%s): ours %d, ncurses %d, ratio %.2f" % (
    " ".join(s["key"][5:] for s in typed), ours, nc, ours / nc))
print("whole session: ours %d, ncurses %d, ratio %.3f" % (
    t["totals"]["ours"], t["totals"]["ncurses"], t["totals"]["ours"] / t["totals"]["ncurses"]))
PY

#!/usr/bin/env bash
# Headless autoplay of every built level, from a first launch to the end of the
# game; fails on any fault in the trace or a non-zero exit.
set -u
exe=${1:?usage: autoplay_all.sh EXECUTABLE}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$exe" --headless --quiet --autoplay --data-dir "$dir/data" --trace "$dir/trace.jsonl" --seconds 3000
rc=$?
if [ $rc -ne 0 ]; then echo "autoplay exited with $rc"; exit 1; fi
if grep -q '"type":"fault"' "$dir/trace.jsonl"; then grep '"type":"fault"' "$dir/trace.jsonl" | head; exit 1; fi
echo "autoplay: $(grep -c '"type":"scene"' "$dir/trace.jsonl") scenes, no fault"

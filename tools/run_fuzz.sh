#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, seeded with the
# game's real files. A crash leaves its input in <build>/crashes and fails.
set -u
build=${1:?usage: run_fuzz.sh BUILD_DIR SECONDS}
seconds=${2:-60}
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$build/crashes"
status=0
seed() {  # target, files...
    local dir="$build/corpus/$1"; shift
    mkdir -p "$dir"
    for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/$(basename "$f")"; done
    cp "$root"/tests/fuzz/corpus/"$(basename "$dir")"/* "$dir/" 2>/dev/null || true
}
seed scene "$root"/assets/scenes/*.json "$root"/assets/scenes/shared/*.json "$root"/tests/fixtures/*.json
seed preset "$root"/assets/particles/*.json
seed replay "$root"/tests/fixtures/*.replay
seed store "$root"/tests/fuzz/corpus/store/*
for target in scene preset replay store; do
    echo "fuzzing $target for ${seconds}s"
    if ! "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$build/crashes/$target-" -print_final_stats=1 "$build/corpus/$target" \
        >"$build/fuzz_$target.log" 2>&1; then
        echo "fuzz_$target found a crash:"; tail -40 "$build/fuzz_$target.log"; status=1
    else
        grep -E "stat::number_of_executed_units|Done" "$build/fuzz_$target.log" | tail -2
    fi
done
exit $status

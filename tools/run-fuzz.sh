#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, address and undefined-behaviour sanitizers) in
# build/fuzz and runs every one for a time budget. Fails when any target crashes, leaks, runs out of
# memory or takes too long over one input; prints each target's execution count.
#
#   tools/run-fuzz.sh [SECONDS]      seconds per target (default 20)
#
# FUZZ_TARGETS="scene prefs" runs only those; FUZZ_PARALLEL=N runs N targets at once (default: as many
# as the cores and the memory allow, at most 4); FUZZ_JOBS=N caps the build's jobs (a machine shared
# with other work). The corpus each target grows is kept in build/fuzz/corpus/<target>, so later runs
# build on it; what a target found is in build/fuzz/artifacts/<target>/. FUZZ_BUILD_DIR puts the
# whole build elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-fuzz.sh: the budget is a whole number of seconds per target, got '$seconds'" >&2
    exit 2
fi
all_targets=(save_string continue prefs language text_resources input_script scene template animation_clip story
             program_cache)
read -r -a targets <<<"${FUZZ_TARGETS:-${all_targets[*]}}"

# A compile job takes about 700 MB here; never more jobs than cores.
available_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
jobs=$((available_mb / 700))
cores=$(nproc)
((jobs > cores)) && jobs=$cores
((jobs < 1)) && jobs=1
if [[ -n "${FUZZ_JOBS:-}" ]]; then
    if ! [[ "$FUZZ_JOBS" =~ ^[1-9][0-9]*$ ]]; then
        echo "run-fuzz.sh: FUZZ_JOBS is a whole number above 0, got '$FUZZ_JOBS'" >&2
        exit 2
    fi
    ((FUZZ_JOBS < jobs)) && jobs=$FUZZ_JOBS
fi
parallel="${FUZZ_PARALLEL:-$((jobs < 4 ? jobs : 4))}"
if ! [[ "$parallel" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-fuzz.sh: FUZZ_PARALLEL is a whole number above 0, got '$parallel'" >&2
    exit 2
fi

build="${FUZZ_BUILD_DIR:-build/fuzz}"
for tool in clang clang++; do
    if ! command -v "$tool" >/dev/null; then
        echo "run-fuzz.sh: $tool is missing (tools/setup-deps.sh installs it)" >&2
        exit 1
    fi
done
echo "fuzz: building in $build with $jobs jobs"
# -Wno-unknown-warning-option: the shared warning list names GCC-only warnings.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNS_FUZZ=ON \
    -DCMAKE_CXX_FLAGS=-Wno-unknown-warning-option >/dev/null
cmake --build "$build" --target fuzzers -j "$jobs"

# The JSON targets' dictionary: JSON's tokens, plus every key and component type the content uses, so
# that mutations reach the components' fields rather than stopping at "unknown field".
mkdir -p "$build/dict"
{
    cat fuzz/dict/json.dict
    grep -rhoE '"[A-Za-z_][A-Za-z0-9_]*" *:' content --include='*.json' | sed -E 's/ *:$//' | sort -u |
        sed -E 's/"(.*)"/"\\"\1\\""/'
    grep -rhoE '"type": *"[A-Za-z0-9]+"' content --include='*.json' | sed -E 's/.*: *"(.*)"/"\\"\1\\""/' | sort -u
} >"$build/dict/json.dict"

dictionary() {
    case "$1" in
        save_string | continue) echo fuzz/dict/save.dict ;;
        input_script) echo fuzz/dict/input_script.dict ;;
        story) echo fuzz/dict/story.dict ;;
        prefs | scene | template | animation_clip) echo "$build/dict/json.dict" ;;
        *) echo "" ;;
    esac
}

# Runs one target for the budget; its log goes to $build/logs/<target>.log.
run_target() {
    local target="$1"
    local corpus="$build/corpus/$target" seeds="$build/seeds/$target" artifacts="$build/artifacts/$target"
    rm -rf "$seeds"
    mkdir -p "$corpus" "$artifacts" "$build/logs"
    fuzz/seed-corpus.sh "$target" "$seeds"
    local options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
                   -artifact_prefix="$artifacts/")
    local dict
    dict="$(dictionary "$target")"
    [[ -n "$dict" ]] && options+=(-dict="$dict")
    "$build/fuzz/fuzz_$target" "${options[@]}" "$corpus" "$seeds" >"$build/logs/$target.log" 2>&1
}

start=$SECONDS
declare -A pids=()
for target in "${targets[@]}"; do
    if [[ ! -x "$build/fuzz/fuzz_$target" ]]; then
        echo "run-fuzz.sh: no fuzz target named '$target'" >&2
        exit 2
    fi
    while (($(jobs -rp | wc -l) >= parallel)); do
        wait -n || true
    done
    run_target "$target" &
    pids[$target]=$!
done

failed=0
printf '%-16s %12s  %s\n' target executions result
for target in "${targets[@]}"; do
    status=0
    wait "${pids[$target]}" || status=$?
    log="$build/logs/$target.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if ((status == 0)); then
        printf '%-16s %12s  %s\n' "$target" "${runs:-?}" ok
    else
        failed=1
        found=$(grep -m1 -oE 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer): [a-z-]+|runtime error: .*|SUMMARY: [^ ]+: [a-z-]+' "$log" || true)
        printf '%-16s %12s  %s\n' "$target" "${runs:-?}" "FAILED (${found:-status $status}); see $log"
    fi
done
echo "fuzz: $((SECONDS - start)) s of fuzzing, $seconds s a target"
if ((failed)); then
    echo "fuzz: a target found a fault; the input is in $build/artifacts/<target>/" >&2
    for target in "${targets[@]}"; do
        if grep -q -E 'ERROR:|runtime error' "$build/logs/$target.log"; then
            echo "--- $target" >&2
            grep -E -A12 'ERROR:|runtime error' "$build/logs/$target.log" | head -n 30 >&2
        fi
    done
    exit 1
fi

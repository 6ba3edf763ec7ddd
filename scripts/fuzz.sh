#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, from its seeds in
# fuzz/seeds/TARGET plus what earlier runs in the same build folder found:
#   scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET [cmake options...]]   (default 15 s)
# The cmake options go to the build's configuration, such as -DTREKORA_WERROR=ON.
# Without clang and libFuzzer it says so and succeeds. An input that crashes a target is kept
# in BUILD_DIR/findings/ and the script fails.
set -euo pipefail
build_dir=$1
seconds=${2:-15}
shift $(($# < 2 ? $# : 2))
root=$(cd "$(dirname "$0")/.." && pwd)

targets=(pocket_query_import version_query_replies engine_replies)
# The XML dictionary helps the targets that read documents.
declare -A dictionaries=([pocket_query_import]=xml.dict)

probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
    >"$probe_dir/probe.cpp"
if ! command -v clang++ >/dev/null 2>&1 \
    || ! clang++ -fsanitize=fuzzer "$probe_dir/probe.cpp" -o "$probe_dir/probe" >/dev/null 2>&1; then
    echo "Fuzzing skipped: clang++ with libFuzzer is not installed (scripts/install-deps.sh installs it)"
    exit 0
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build_dir" "${launcher[@]}" -DCMAKE_CXX_COMPILER=clang++ -DTREKORA_FUZZ=ON \
    -DTREKORA_SANITIZE=ON -DTREKORA_BUILD_TESTS=OFF "$@" >/dev/null
cmake --build "$build_dir" --target "${targets[@]}" --parallel "$(nproc)"

build_dir=$(cd "$build_dir" && pwd)
mkdir -p "$build_dir/findings"
for target in "${targets[@]}"; do
    corpus="$build_dir/corpus/$target"
    mkdir -p "$corpus"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$build_dir/findings/$target-")
    if [ -n "${dictionaries[$target]:-}" ]; then
        options+=(-dict="$root/fuzz/${dictionaries[$target]}")
    fi
    log="$build_dir/findings/$target.log"
    echo "-- $target, $seconds s"
    # New inputs go to the first folder; the committed seeds are only read.
    if "$build_dir/fuzz/$target" "${options[@]}" "$corpus" "$root/fuzz/seeds/$target" >"$log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" || true
    else
        tail -n 60 "$log" >&2
        echo "$target found an input that fails; it is in $build_dir/findings/" >&2
        exit 1
    fi
done

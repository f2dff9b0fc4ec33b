#!/bin/bash
# Builds one statement reader's fuzz target with clang (libFuzzer and
# AddressSanitizer) beside the main build, then fuzzes it for a bounded time
# with the reader's fixtures as seeds. Exit 77 (skipped) when clang or its
# fuzzer runtime is missing.
#
# run_fuzz.sh <source dir> <build dir> <ofx|qif|csv> <seconds> <Qt include dirs (;-separated)> <Qt6Core library>
set -euo pipefail
src=$1 out=$2/fuzz reader=$3 seconds=$4 qt_includes=$5 qt_core=$6

cxx=""
for c in clang++ clang++-14; do
    if command -v "$c" >/dev/null 2>&1; then cxx=$(command -v "$c"); break; fi
done
if [ -z "$cxx" ]; then echo "clang++ not found: fuzzing skipped"; exit 77; fi
if command -v ccache >/dev/null 2>&1; then cxx="ccache $cxx"; fi

mkdir -p "$out/obj"
flags=(-std=c++20 -O1 -g1 -fPIC -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address
       -I"$src/src" -I"$src/tests/transfer/fuzz" -DQT_CORE_LIB -DQT_NO_DEBUG)
IFS=';' read -ra dirs <<< "$qt_includes"
for d in "${dirs[@]}"; do [ -n "$d" ] && flags+=(-isystem "$d"); done

# The three targets share their objects; one test builds them at a time.
exec 9>"$out/build.lock"
flock 9
sources=(transfer/Statement.cpp transfer/StatementText.cpp transfer/ImportOFXFile.cpp
         transfer/ImportQIFFile.cpp transfer/ImportCSVFile.cpp transfer/ImportDate.cpp platform/TextCodec.cpp
         platform/SafeFiles.cpp
         platform/Locale.cpp platform/CurrencyDecimals.cpp)
objects=()
for s in "${sources[@]}"; do
    o="$out/obj/$(echo "$s" | tr / _).o"
    if [ ! -f "$o" ] || [ "$src/src/$s" -nt "$o" ] ||
       [ -n "$(find "$src/src/transfer" "$src/src/platform" -maxdepth 1 -name '*.h' -newer "$o")" ]; then
        $cxx "${flags[@]}" -c "$src/src/$s" -o "$o"
    fi
    objects+=("$o")
done
bin="$out/fuzz_$reader"
harness="$src/tests/transfer/fuzz/fuzz_$reader.cpp"
if ! $cxx "${flags[@]}" -fsanitize=fuzzer,address "$harness" "${objects[@]}" "$qt_core" -o "$bin.new" 2>"$out/link_$reader.log"; then
    if grep -q "libclang_rt.fuzzer" "$out/link_$reader.log"; then
        echo "clang's fuzzer runtime (libclang-rt-14-dev) is missing: fuzzing skipped"; exit 77
    fi
    cat "$out/link_$reader.log"; exit 1
fi
mv "$bin.new" "$bin"
flock -u 9

# Seeds: the reader's own fixtures (a CSV seed gets the three choice bytes).
seeds="$out/seeds_$reader" corpus="$out/corpus_$reader"
# A fresh corpus each run: the same work every time, and no pile-up in the build.
rm -rf "$seeds" "$corpus"; mkdir -p "$seeds" "$corpus"
case $reader in
    ofx) cp "$src"/tests/transfer/fixtures/*.ofx "$src"/tests/transfer/fixtures/*.qfx "$seeds/" ;;
    qif) cp "$src"/tests/transfer/fixtures/*.qif "$seeds/" ;;
    csv) i=0; for f in "$src"/tests/transfer/fixtures/*.csv; do
             for choice in '\x00\x02\x00' '\x01\x01\x01' '\x02\x00\x02'; do
                 { printf "$choice"; cat "$f"; } > "$seeds/$i"; i=$((i + 1)); done; done ;;
esac
cd "$out"
ASAN_OPTIONS=detect_leaks=0 "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$out/crash_${reader}_" -print_final_stats=1 -error_exitcode=1 -timeout_exitcode=1 "$corpus" "$seeds"

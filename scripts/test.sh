#!/usr/bin/env bash
# The test command: installs what is missing, builds everything, and runs every test layer:
# unit tests (GoogleTest under CTest), the page scripts' tests (Node's test runner), the
# end-to-end tests in the harness, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded run of the URL parser's fuzz target. Ends with one
# line "N passed, N failed, N skipped".
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 4)
build=${ORVIK_BUILD_DIR:-$root/build}
asan_build=${ORVIK_ASAN_BUILD_DIR:-$root/build-asan}
results=$build/test-results
passed=0 failed=0 skipped=0

scripts/install-deps.sh build run test || { echo "0 passed, 1 failed"; exit 1; }

note() { printf '\n== %s\n' "$*"; }
count_junit() {  # adds the counts of one CTest JUnit file
  local file=$1 t f s
  [ -f "$file" ] || return 0
  local head
  head=$(tr '\n\t' '  ' <"$file" | grep -o '<testsuite [^>]*' | head -n1)
  t=$(grep -o ' tests="[0-9]*"' <<<"$head" | grep -o '[0-9]*')
  f=$(grep -o ' failures="[0-9]*"' <<<"$head" | grep -o '[0-9]*')
  s=$(grep -o ' skipped="[0-9]*"' <<<"$head" | grep -o '[0-9]*')
  t=${t:-0} f=${f:-0} s=${s:-0}
  passed=$((passed + t - f - s)) failed=$((failed + f)) skipped=$((skipped + s))
}
build_tree() {  # build_tree DIR [cmake options...]
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs" 2>&1 | tail -n 40
  return "${PIPESTATUS[0]}"
}

note "build"
mkdir -p "$build"
if ! build_tree "$build"; then
  echo "build failed"
  echo "$passed passed, $((failed + 1)) failed, $skipped skipped"
  exit 1
fi
rm -rf "$results"; mkdir -p "$results"

note "unit tests"
(cd "$build" && ctest -L unit -j "$jobs" --output-on-failure --output-junit "$results/unit.xml") | tail -n 60
count_junit "$results/unit.xml"

note "page script tests"
shopt -s nullglob
js_tests=(tests/js/*.test.mjs tests/js/*.test.js)
if [ ${#js_tests[@]} -gt 0 ]; then
  node --test --test-reporter=tap "${js_tests[@]}" >"$results/js.tap" 2>&1
  tail -n 12 "$results/js.tap"
  p=$(grep -E '^# pass ' "$results/js.tap" | tail -n1 | grep -o '[0-9]*$'); p=${p:-0}
  f=$(grep -E '^# fail ' "$results/js.tap" | tail -n1 | grep -o '[0-9]*$'); f=${f:-0}
  s=$(grep -E '^# skipped ' "$results/js.tap" | tail -n1 | grep -o '[0-9]*$'); s=${s:-0}
  c=$(grep -E '^# cancelled ' "$results/js.tap" | tail -n1 | grep -o '[0-9]*$'); c=${c:-0}
  passed=$((passed + p)) failed=$((failed + f + c)) skipped=$((skipped + s))
  if ! grep -qE '^# pass ' "$results/js.tap"; then cat "$results/js.tap"; failed=$((failed + 1)); fi
fi

note "end-to-end tests"
e2e_count=$(cd "$build" && ctest -L e2e -N 2>/dev/null | grep -oE 'Total Tests: [0-9]+' | grep -oE '[0-9]+')
e2e_count=${e2e_count:-0}
if [ "$e2e_count" -eq 0 ]; then
  echo "no end-to-end tests"
elif [ "$(id -u)" -ne 0 ]; then
  echo "end-to-end layer skipped: it needs root for its private mount namespace ($e2e_count tests)"
  skipped=$((skipped + e2e_count))
else
  # One test at a time: they share the stub service, the screen and the keyring of the run.
  tests/support/harness.sh "$build" -- \
    ctest -L e2e -j1 --output-on-failure --output-junit "$results/e2e.xml" \
    2>&1 | tail -n 80
  if [ -f "$results/e2e.xml" ]; then count_junit "$results/e2e.xml"; else failed=$((failed + 1)); fi
fi

note "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
mkdir -p "$asan_build"
if build_tree "$asan_build" -DORVIK_SANITIZE=ON -DORVIK_UNIT_ONLY=ON -DCMAKE_BUILD_TYPE=Debug; then
  (cd "$asan_build" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest -L unit -j "$jobs" --output-on-failure --output-junit "$results/unit-asan.xml") | tail -n 60
  count_junit "$results/unit-asan.xml"
else
  echo "sanitizer build failed"; failed=$((failed + 1))
fi

note "URL parser fuzzing (libFuzzer, AddressSanitizer)"
# One bounded run of the parse -> serialize -> parse fuzz target, counted as one test. Only the
# fuzz target and what it links are built, with clang (std::expected needs clang 16 or later).
fuzz_build=${ORVIK_FUZZ_BUILD_DIR:-$root/build-fuzz}
fuzz_seconds=${ORVIK_FUZZ_SECONDS:-60}
fuzz_cxx=$(command -v clang++-19 || true)
fuzz_cc=$(command -v clang-19 || true)
if [ -z "$fuzz_cxx" ] || [ -z "$fuzz_cc" ]; then
  echo "fuzzing skipped: clang-19 is not installed"; skipped=$((skipped + 1))
else
  mkdir -p "$fuzz_build"
  if cmake -S "$root" -B "$fuzz_build" -G Ninja -DORVIK_FUZZ=ON -DORVIK_UNIT_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DCMAKE_C_COMPILER="$fuzz_cc" -DCMAKE_CXX_COMPILER="$fuzz_cxx" \
       "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
       "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >"$fuzz_build.configure.log" 2>&1 \
     && cmake --build "$fuzz_build" --target orvik_url_fuzz >"$fuzz_build.build.log" 2>&1; then
    mkdir -p "$fuzz_build/url-corpus"
    if ASAN_OPTIONS=detect_leaks=1 "$fuzz_build/tests/fuzz/url/orvik_url_fuzz" -max_total_time="$fuzz_seconds" \
         -max_len=512 -artifact_prefix="$fuzz_build/" "$fuzz_build/url-corpus" tests/fuzz/url/seeds \
         >"$results/url-fuzz.log" 2>&1; then
      tail -n 1 "$results/url-fuzz.log"; passed=$((passed + 1))
    else
      tail -n 40 "$results/url-fuzz.log"; echo "URL fuzzing found a fault"; failed=$((failed + 1))
    fi
  else
    tail -n 40 "$fuzz_build.configure.log" "$fuzz_build.build.log" 2>/dev/null
    echo "fuzz target build failed"; failed=$((failed + 1))
  fi
fi

echo
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]

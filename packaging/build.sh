#!/usr/bin/env bash
# One entry point for the README's commands:
#   packaging/build.sh run    build Tavrin and start it
#   packaging/build.sh test   build Tavrin and run every test, then build the
#                             robustness tests with AddressSanitizer and
#                             UndefinedBehaviorSanitizer (in build-sanitize/)
#                             and run them with leak checking
#   packaging/build.sh tour [folder]
#                             build Tavrin and picture every screen, tab,
#                             message box and reveal to PNG files (default
#                             folder: shots/)
#   packaging/build.sh package
#                             build Tavrin and make its Debian package in build/
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
case "$mode" in
  run | test | tour | package) ;;
  *)
    echo "usage: $0 run|test|tour [folder]|package" >&2
    exit 2
    ;;
esac
packaging/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Running builds the program alone (with the picture tool its resources are
# rendered by), the tour its own program; the tests build everything, and so
# does the package, since cpack builds the whole project before installing it.
case "$mode" in
  run) targets=(--target tavrin) ;;
  tour) targets=(--target tavrin-screenshot-tour) ;;
  test | package) targets=() ;;
esac
cmake --build build -j"$jobs" "${targets[@]}"

case "$mode" in
  run)
    exec ./build/tavrin
    ;;
  test)
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"
    # The robustness tests once more, sanitized. The helper that renders
    # the pictures during the build is sanitized too: memory errors there
    # stop the build, while the leak check is kept for the tests.
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_SANITIZE=ON -DTAVRIN_BUILD_BENCH=OFF >/dev/null
    # The session tests drive real compilers, programs (checked ones
    # among them) and gdb: what manages processes, sessions and memory
    # over a long session runs here too.
    sanitized=(tst_random tst_growth tst_closing tst_run_session tst_step_session tst_step_history
      tst_variables_model tst_sandbox tst_runtime_faults)
    ASAN_OPTIONS=detect_leaks=0 cmake --build build-sanitize -j"$jobs" --target "${sanitized[@]}"
    pattern=$(IFS='|'; echo "${sanitized[*]}")
    ASAN_OPTIONS=detect_leaks=1 \
      LSAN_OPTIONS=suppressions="$PWD/tests/sanitizers/lsan.supp" \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      QT_QPA_PLATFORM=offscreen \
      ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -R "^($pattern)\$"
    ;;
  tour)
    folder=${2:-shots}
    QT_QPA_PLATFORM=offscreen ./build/tavrin-screenshot-tour "$folder"
    ;;
  package)
    (cd build && cpack -G DEB)
    ;;
esac

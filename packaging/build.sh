#!/usr/bin/env bash
# One entry point for the README's commands:
#   packaging/build.sh run    build Tavrin and start it
#   packaging/build.sh test   build Tavrin and run every test
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
packaging/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

case "$mode" in
  run)
    exec ./build/tavrin
    ;;
  test)
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer (leak checks
# on) in its own folder and runs it; a report of any kind fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
jobs=${2:-$(nproc)}

cmake --preset asan -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"
# The asan test preset sets the sanitizers' options (every report fatal, leaks checked).
ctest --preset asan --test-dir "$build" -j "$jobs"

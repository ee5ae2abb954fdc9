#!/usr/bin/env bash
# Plays levels with the host's scripted player over several seeds, in
# parallel, and prints a table of outcomes per level and a summary by
# hundreds. With no levels named it plays 1 to 1200 over seeds 1 to 10:
#
#   bash scripts/check-levels.sh                  every level, 10 seeds
#   bash scripts/check-levels.sh 21 1200          a range
#   bash scripts/check-levels.sh 500              one level
#   bash scripts/check-levels.sh --every 25 --seeds 3
#   bash scripts/check-levels.sh --host build-asan/host/host 1 100
#
# Other options: --jobs J (default: up to 8), --assets DIR, --time SECONDS,
# --require-wins (fail when a level is never won), --summary-only. The host
# must be built (bash scripts/test.sh). Exit status 1 when a run ends stuck,
# unfinished or crashed (or, with --require-wins, a level is never won).
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/levelgen/sweep.py "$@"

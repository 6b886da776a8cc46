#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds RERARIZE and runs it in the demo door directory build/door/
# (created when missing), never in the repository itself.
set -eu
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/tools/setup.sh"
rerarize_install_packages
rerarize_build "$REPO/build/release" Release -DRERARIZE_TESTS=OFF
mkdir -p "$REPO/build/door"
cd "$REPO/build/door"
exec "$REPO/build/release/rerarize"

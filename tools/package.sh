#!/usr/bin/env bash
# Builds RERARIZE in Release (without its tests) and makes the Debian package
# build/package/rerarize_<version>-1_<arch>.deb; prints its path.
set -eu
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/tools/setup.sh"
rerarize_packages+=("${rerarize_package_tools[@]}")
rerarize_install_packages
DIR="$REPO/build/package"
rm -f "$DIR"/rerarize_*.deb
rerarize_build "$DIR" Release -DRERARIZE_TESTS=OFF >&2
(cd "$DIR" && cpack -G DEB >&2)
ls "$DIR"/rerarize_*.deb

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds RERARIZE in Release (without its tests) and makes the Debian package
# build/package/rerarize_<version>-1_<arch>.deb; prints its path. The build
# takes Debian's hardening flags from dpkg-buildflags (all of them: stack
# protector, fortified functions, read-only relocations bound at start), as
# a package built by Debian's own tools would.
set -eu
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/tools/setup.sh"
rerarize_packages+=("${rerarize_package_tools[@]}")
rerarize_install_packages
DIR="$REPO/build/package"
rm -f "$DIR"/rerarize_*.deb
flags() { (cd "$REPO" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
# CMake has no CPPFLAGS: the preprocessor's flags (_FORTIFY_SOURCE) go with
# the compiler's.
rerarize_build "$DIR" Release -DRERARIZE_TESTS=OFF -DRERARIZE_DEBIAN_DOCS=ON \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >&2
(cd "$DIR" && cpack -G DEB >&2)
ls "$DIR"/rerarize_*.deb

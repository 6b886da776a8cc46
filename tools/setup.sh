#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that the build and the tests need, when they
# are missing. Sourced by run.sh and test.sh.
set -u

rerarize_packages=(cmake g++ make pkg-config libncurses-dev libgtest-dev libvterm-dev
  libgettextpo-dev libtomlplusplus-dev gettext locales tmux python3 git)
# Added by tools/package.sh: what cpack needs for the Debian package
# (dpkg-shlibdeps, file, dpkg-buildflags), man-db, with which CI finds the
# installed man page, and lintian, with which CI checks the package.
rerarize_package_tools=(dpkg-dev file man-db lintian)

rerarize_missing_packages() {
  local missing=() p
  for p in "${rerarize_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

rerarize_install_packages() {
  local missing
  missing=$(rerarize_missing_packages)
  [ -z "$missing" ] && return 0
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "This is not a Debian system; please install: ${rerarize_packages[*]}" >&2
    return 1
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo="sudo"
    else
      echo "Missing packages: $missing" >&2
      echo "Install them with: sudo apt-get install $missing" >&2
      return 1
    fi
  fi
  echo "Installing: $missing" >&2
  $sudo apt-get update -qq >&2 || true
  # shellcheck disable=SC2086
  if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >&2; then
    echo "Could not install: $missing" >&2
    return 1
  fi
}

rerarize_build() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$REPO" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null &&
    cmake --build "$dir" -j"$(nproc)"
}

#!/usr/bin/env bash
# Installs what the build, the demo and the tests need on Debian 12. Idempotent:
# quick when everything is already there.
#
#   scripts/install-deps.sh            everything
#   scripts/install-deps.sh release    only what scripts/release.sh needs
set -euo pipefail

# The Windows build, the archive and its signature.
release_pkgs=(cmake make git g++-mingw-w64-i686 mingw-w64-i686-dev firebird-dev
              zip osslsigncode openssl)
case ${1:-all} in
  release) pkgs=("${release_pkgs[@]}") ;;
  all)
    pkgs=("${release_pkgs[@]}" unzip ninja-build g++ googletest libgtest-dev procps strace
          wine wine32:i386 wine64 wine32-tools:i386 gcc-multilib g++-multilib fonts-wine
          xvfb xauth xdotool imagemagick pev
          firebird3.0-server firebird3.0-server-core firebird3.0-server-core:i386
          libfbclient2 libfbclient2:i386 firebird3.0-utils)
    ;;
  *)
    echo "usage: $0 [release]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# The i386 and amd64 copies of libib-util ship different lintian overrides.
if [ ! -f /etc/dpkg/dpkg.cfg.d/orvandel-libib-util ]; then
  echo 'path-exclude=/usr/share/lintian/overrides/libib-util' | $SUDO tee /etc/dpkg/dpkg.cfg.d/orvandel-libib-util >/dev/null
fi
if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

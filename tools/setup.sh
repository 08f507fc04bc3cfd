#!/usr/bin/env bash
# Installs what building, running and testing need on a Debian machine, only
# what is missing, so running it again costs nothing.
set -euo pipefail

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

PKGS=(cmake make g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
      binutils-mingw-w64-i686 mingw-w64-i686-dev wine wine32:i386 xvfb xauth
      fonts-ipafont-gothic fonts-ipafont-mincho locales googletest imagemagick
      dpkg-dev debian-archive-keyring twm)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  echo "setup: generating ja_JP.UTF-8"
  if grep -q '^# *ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi

# Oniguruma, the regular-expression library linked into QLNTetc: the source
# of Debian's libonig package, fetched once into third_party/ with apt-get
# source through an apt configuration of the project's own (a deb-src entry
# for the machine's Debian mirror and release, its own lists and cache), so
# the machine's sources stay as they are. apt checks the release signature
# and every file's hash before dpkg-source unpacks it.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
onig="$top/third_party/onig"
if [ ! -f "$onig/src/oniguruma.h" ]; then
  apt="$top/third_party/apt"
  release="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  mirror="$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' |
            awk -v r="$release" '$2 == r && $3 == "main" { print $1; exit }')"
  if [ -z "$release" ] || [ -z "$mirror" ]; then
    echo "setup: no Debian release or mirror found in the apt configuration" >&2
    exit 1
  fi
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/src"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $release main" \
    > "$apt/sources.list"
  aptopts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
           -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
  # as root apt would hand the download to its own user, who cannot write here
  [ "$(id -u)" -ne 0 ] || aptopts+=(-o APT::Sandbox::User=root)
  echo "setup: fetching the source of libonig"
  apt-get "${aptopts[@]}" update -qq
  rm -rf "$apt/src"/*
  (cd "$apt/src" && apt-get "${aptopts[@]}" source -qq libonig)
  unpacked="$(find "$apt/src" -mindepth 2 -maxdepth 3 -path '*/src/oniguruma.h' | head -n 1)"
  [ -n "$unpacked" ] || { echo "setup: the libonig source did not unpack" >&2; exit 1; }
  rm -rf "$onig"
  mv "$(dirname "$(dirname "$unpacked")")" "$onig"
fi

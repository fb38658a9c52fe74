#!/usr/bin/env bash
# Installs everything Valkoren needs to build and run on a Debian machine.
#
# SDL3, SDL3_image and SDL3_mixer are not packaged for this Debian release, so
# they are built from Debian's own source packages (pinned versions) into one
# prefix. Everything else comes from apt. The script is idempotent: when the
# libraries are already there it only checks the apt packages and stops.
#
#   VALKOREN_PREFIX   where the SDL libraries go (default /usr/local)
#   VALKOREN_JOBS     parallel build jobs (default: number of cores)
set -euo pipefail

PREFIX="${VALKOREN_PREFIX:-/usr/local}"
JOBS="${VALKOREN_JOBS:-$(nproc)}"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="${VALKOREN_DEPS_WORK:-${TMPDIR:-/tmp}/valkoren-deps}"

SDL_VER="3.2.10+ds-1";          SDL_SUITE="trixie"
IMG_VER="3.2.4+ds-1+deb13u1";   IMG_SUITE="trixie"
MIX_VER="3.2.4+ds-1";           MIX_SUITE="sid"

APT_PACKAGES=(
  build-essential cmake pkgconf dpkg-dev xz-utils ca-certificates
  # SDL's video back ends
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev
  libxss-dev libxtst-dev libxkbcommon-dev libwayland-dev wayland-protocols
  libdecor-0-dev libegl-dev libgles-dev libgl-dev libdrm-dev libgbm-dev
  # SDL's audio back ends and system services
  libasound2-dev libpulse-dev libdbus-1-dev libudev-dev
  # pictures, compression and music codecs
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libxmp-dev libmpg123-dev
  libvorbis-dev libogg-dev
  # the data builder's sound part: speech, MP3 encoding (libxmp-dev and
  # libmpg123-dev above render and decode the tunes)
  espeak-ng libmp3lame-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang
  # the benchmark script's table and its virtual display
  jq bsdextrautils xvfb xauth
  # the data builder's fonts
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
)

say() { printf '[setup-deps] %s\n' "$*" >&2; }
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig:$PREFIX/lib/x86_64-linux-gnu/pkgconfig:$PREFIX/share/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"

missing_apt() {
  local p missing=()
  for p in "${APT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  printf '%s\n' "${missing[@]}"
}

install_apt() {
  local missing
  missing="$(missing_apt)"
  if [ -z "$missing" ]; then
    say "apt packages: all present"
    return
  fi
  say "apt packages to install: $(echo $missing)"
  $SUDO apt-get update -q
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
}

sdl_present() {
  command -v pkg-config >/dev/null 2>&1 &&
  pkg-config --atleast-version=3.2.10 sdl3 2>/dev/null &&
  pkg-config --atleast-version=3.2.4 sdl3-image 2>/dev/null &&
  pkg-config --atleast-version=3.2.4 sdl3-mixer 2>/dev/null
}

install_apt
if sdl_present; then
  say "SDL3 $(pkg-config --modversion sdl3), SDL3_image $(pkg-config --modversion sdl3-image), SDL3_mixer $(pkg-config --modversion sdl3-mixer) found in $PREFIX"
  exit 0
fi

# --- source entries -----------------------------------------------------------
# The archive address is taken from the machine's own apt sources, so no host
# name is written into the project.
archive_uri() {
  local uri=""
  if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
    uri="$(awk '/^URIs:/ {for (i = 2; i <= NF; i++) if ($i ~ /\/debian\/?$/) {print $i; exit}}' /etc/apt/sources.list.d/*.sources)"
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri="$(awk '$1 == "deb" {for (i = 2; i <= NF; i++) if ($i ~ /^(https?|ftp):\/\/.*\/debian\/?$/) {print $i; exit}}' /etc/apt/sources.list)"
  fi
  printf '%s' "$uri"
}

SRC_LIST=/etc/apt/sources.list.d/valkoren-src.sources
URI="$(archive_uri)"
if [ -z "$URI" ]; then
  echo "setup-deps: no Debian archive address found in the apt sources" >&2
  exit 1
fi
WANT="Types: deb-src
URIs: $URI
Suites: trixie sid
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
if [ ! -f "$SRC_LIST" ] || [ "$(cat "$SRC_LIST")" != "$WANT" ]; then
  say "adding deb-src entries for trixie and sid from $URI"
  printf '%s\n' "$WANT" | $SUDO tee "$SRC_LIST" >/dev/null
fi
say "apt-get update"
$SUDO apt-get update -q

mkdir -p "$WORK"
cd "$WORK"

fetch() { # package version
  local pkg="$1" ver="$2" have
  have="$(apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | paste -sd, -)"
  if ! printf '%s\n' "${have//,/$'\n'}" | grep -qxF "$ver"; then
    echo "setup-deps: $pkg $ver is not in the source index (found: ${have:-nothing})" >&2
    exit 1
  fi
  local dsc="${pkg}_${ver#*:}.dsc"
  if [ ! -f "$dsc" ]; then
    say "fetching $pkg $ver"
    apt-get source -q --download-only "$pkg=$ver" >&2
  fi
  local dir="$pkg-$ver"
  if [ ! -d "$dir" ]; then
    dpkg-source -x "$dsc" "$dir" >/dev/null
  fi
  printf '%s' "$WORK/$dir"
}

build() { # srcdir name cmake-args...
  local src="$1" name="$2"; shift 2
  say "building $name"
  cmake -S "$src" -B "$src/_build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_INSTALL_LIBDIR=lib "$@" >"$WORK/$name-configure.log" 2>&1 ||
    { tail -40 "$WORK/$name-configure.log" >&2; exit 1; }
  cmake --build "$src/_build" -j "$JOBS" >"$WORK/$name-build.log" 2>&1 ||
    { tail -40 "$WORK/$name-build.log" >&2; exit 1; }
  say "installing $name into $PREFIX"
  $SUDO cmake --install "$src/_build" >/dev/null
  $SUDO ldconfig 2>/dev/null || true
}

if ! pkg-config --atleast-version=3.2.10 sdl3 2>/dev/null; then
  src="$(fetch libsdl3 "$SDL_VER")"
  build "$src" SDL3 -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_TEST_LIBRARY=OFF \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF
fi

if ! pkg-config --atleast-version=3.2.4 sdl3-image 2>/dev/null; then
  src="$(fetch libsdl3-image "$IMG_VER")"
  build "$src" SDL3_image -DSDLIMAGE_TESTS=OFF -DSDLIMAGE_SAMPLES=OFF \
    -DSDLIMAGE_VENDORED=OFF -DSDLIMAGE_BACKEND_STB=OFF -DSDLIMAGE_DEPS_SHARED=OFF \
    -DSDLIMAGE_TGA=ON -DSDLIMAGE_PNG=ON -DSDLIMAGE_JPG=ON -DSDLIMAGE_SVG=ON \
    -DSDLIMAGE_PNG_SAVE=ON -DSDLIMAGE_JPG_SAVE=ON \
    -DSDLIMAGE_AVIF=OFF -DSDLIMAGE_JXL=OFF -DSDLIMAGE_TIF=OFF -DSDLIMAGE_WEBP=OFF
fi

if ! pkg-config --atleast-version=3.2.4 sdl3-mixer 2>/dev/null; then
  src="$(fetch libsdl3-mixer "$MIX_VER")"
  # This mixer release asks for SDL 3.4; it builds against 3.2 with the few
  # newer names supplied by our compatibility header.
  sed -i 's/set(SDL_REQUIRED_VERSION 3\.[0-9]*\.[0-9]*)/set(SDL_REQUIRED_VERSION 3.2.0)/' "$src/CMakeLists.txt"
  build "$src" SDL3_mixer -DSDLMIXER_TESTS=OFF -DSDLMIXER_SAMPLES=OFF -DSDLMIXER_EXAMPLES=OFF \
    -DSDLMIXER_VENDORED=OFF -DSDLMIXER_DEPS_SHARED=OFF \
    -DSDLMIXER_MOD=ON -DSDLMIXER_MOD_XMP=ON -DSDLMIXER_MOD_XMP_LITE=OFF \
    -DSDLMIXER_MP3=ON -DSDLMIXER_MP3_DRMP3=ON -DSDLMIXER_MP3_MPG123=OFF \
    -DSDLMIXER_VORBIS_STB=ON -DSDLMIXER_VORBIS_VORBISFILE=OFF \
    -DSDLMIXER_OPUS=OFF -DSDLMIXER_FLAC=OFF -DSDLMIXER_GME=OFF -DSDLMIXER_MIDI=OFF \
    -DSDLMIXER_WAVPACK=OFF \
    "-DCMAKE_C_FLAGS=-include $HERE/sdl3-compat-3.4.h"
fi

if ! sdl_present; then
  echo "setup-deps: the SDL libraries were built but pkg-config does not find them under $PREFIX" >&2
  exit 1
fi
say "done: SDL3 $(pkg-config --modversion sdl3), SDL3_image $(pkg-config --modversion sdl3-image), SDL3_mixer $(pkg-config --modversion sdl3-mixer)"

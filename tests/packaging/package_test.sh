#!/usr/bin/env bash
# Builds the Debian packages with CPack and checks what the game's package holds (binary, assets, font,
# settings, desktop entry, icon; nothing of the server) and what it declares: run-time libraries only.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/stackchomp_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one stackchomp_*.deb, found: $(ls "$work")"
deb="${debs[0]}"
[ "$(dpkg-deb -f "$deb" Package)" = stackchomp ] || fail "the package is called $(dpkg-deb -f "$deb" Package)"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|/$||' >"$work/contents"
for f in ./usr/bin/stackchomp ./usr/share/stackchomp/settings.toml \
  ./usr/share/stackchomp/assets/fonts/DejaVuSans.ttf ./usr/share/stackchomp/assets/fonts/DejaVuSans.copyright \
  ./usr/share/stackchomp/assets/meat/01.png ./usr/share/stackchomp/assets/sounds/click.wav \
  ./usr/share/applications/stackchomp.desktop \
  ./usr/share/icons/hicolor/scalable/apps/stackchomp.svg ./usr/share/icons/hicolor/256x256/apps/stackchomp.png; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
if grep -E 'mediation-server|/server/|CMakeFiles|\.cmake$|manifest\.txt' "$work/contents" >&2; then
  fail "the game's package holds files that are not the game's"
fi

# Declared dependencies: the libraries the binary links, and no compiler, build system or -dev package.
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libcurl4 libsqlite3-0 \
  libpugixml1v5 libavformat59 libavcodec59 libswscale6 libc6; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' | sort -u >"$work/names"
if grep -E -- '-dev$|^(cmake|ninja-build|gcc|g\+\+|clang|build-essential|pkg-config|fonts-dejavu-core)$' "$work/names" >&2; then
  fail "Depends declares build tools or what the package ships itself"
fi

# The menu entry starts the installed binary by name and shows the installed icon.
dpkg-deb -x "$deb" "$work/root"
entry="$work/root/usr/share/applications/stackchomp.desktop"
grep -qx 'Exec=stackchomp' "$entry" && grep -qx 'Icon=stackchomp' "$entry" && grep -qx 'Type=Application' "$entry" ||
  fail "the desktop entry does not start the game: $(cat "$entry")"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
file "$work/root/usr/share/icons/hicolor/256x256/apps/stackchomp.png" | grep -q '256 x 256' ||
  fail "the icon is not 256x256"
! file "$work/root/usr/bin/stackchomp" | grep -q 'not stripped' || fail "the binary is not stripped"

# The optional server has a package of its own.
server=("$work"/stackchomp-mediation-server_*.deb)
[ -f "${server[0]}" ] || fail "no server package"
dpkg-deb -c "${server[0]}" >"$work/server"
grep -q './usr/bin/stackchomp-mediation-server$' "$work/server" || fail "the server package lacks the server"
grep -q './usr/share/stackchomp/server/sample/' "$work/server" || fail "the server package lacks its sample"
grep -q './usr/share/stackchomp/server/media/promo-video.mp4$' "$work/server" || fail "the server lacks its media"
echo "package test: passed ($(du -k "$deb" | cut -f1) KiB)"

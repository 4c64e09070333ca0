#!/usr/bin/env bash
# Makes the Debian package from a release build and checks it: its name, section and
# dependencies (the libraries as dpkg-shlibdeps found them), the files a desktop needs in their
# places with the binary in /usr/games, the relay and its unit with no script to enable it, and
# no lintian error; with --pedantic, none of the tags
# of a binary built without Debian's hardening or stripped carelessly, nor of a manual page that
# warns. Prints the package's path last.
#   check_deb.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build="$(realpath "$1")"
pkg_require cpack dpkg-deb dpkg-shlibdeps lintian
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ -n "$version" ]] || pkg_fail "no package version in $build/CPackConfig.cmake"
deb="$build/branodol_${version}_$arch.deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB) >"$build/cpack.log" 2>&1 || pkg_fail "cpack failed: $(tail -20 "$build/cpack.log")"
[[ -f "$deb" ]] || pkg_fail "cpack made no $deb: $(ls "$build"/*.deb 2>&1)"

field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package) $(field Version)" == "branodol $version" ]] || pkg_fail "package $(field Package) $(field Version)"
[[ "$(field Section)" == games ]] || pkg_fail "section $(field Section)"
depends=$(field Depends)
# Library dependencies come only from dpkg-shlibdeps, which reads the binary. It leaves the
# version out where every symbol used is as old as the library's oldest known version (X11's).
for library in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1; do
  grep -qE "(^|, )$library \(>= [^)]+\)" <<<"$depends" || pkg_fail "no $library (>= ...) in: $depends"
done
for library in libx11-6 libxext6; do
  grep -qE "(^|, )$library( \(>= [^)]+\))?(,|$)" <<<"$depends" || pkg_fail "no $library in: $depends"
done

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$build/deb.files"
for path in /usr/games/branodol /usr/share/man/man6/branodol.6.gz \
  /usr/share/applications/io.github.branodol.Branodol.desktop \
  /usr/share/metainfo/io.github.branodol.Branodol.metainfo.xml \
  /usr/share/icons/hicolor/{32x32,64x64,128x128}/apps/io.github.branodol.Branodol.png \
  /usr/share/doc/branodol/{copyright,changelog.gz,README.md} \
  /usr/games/branodol-relay /usr/share/man/man6/branodol-relay.6.gz \
  /lib/systemd/system/branodol-relay.service; do
  grep -qx "$path" "$build/deb.files" || pkg_fail "the package has no $path"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/io.github.branodol.Branodol.desktop |
  grep -qx 'Exec=/usr/games/branodol' || pkg_fail "the desktop entry does not start /usr/games/branodol"

# The relay's unit is there for whoever runs a relay, and nothing starts it on install.
control=$(dpkg-deb -I "$deb")
! grep -qE '^ +[0-9]+ bytes, +[0-9]+ lines +\*? *(preinst|postinst)' <<<"$control" ||
  pkg_fail "the package has maintainer scripts: $control"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./lib/systemd/system/branodol-relay.service |
  grep -qx 'ExecStart=/usr/games/branodol-relay' || pkg_fail "the relay's unit does not start /usr/games/branodol-relay"

status=0
lintian --pedantic --fail-on error "$deb" >"$build/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$build/lintian.log" >&2 || true
if [[ $status -ne 0 ]] || grep -q '^E: ' "$build/lintian.log"; then
  pkg_fail "lintian reports errors for $deb"
fi
for tag in hardening-no-bindnow hardening-no-fortify-functions hardening-no-relro hardening-no-pie \
  binary-has-unneeded-section unstripped-binary-or-object groff-message; do
  ! grep -qE "^[A-Z]: branodol[^:]*: $tag( |$)" "$build/lintian.log" ||
    pkg_fail "lintian reports $tag for $deb"
done
echo "$deb"

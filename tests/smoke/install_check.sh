#!/usr/bin/env bash
# Installs the build into a scratch folder as a package would and checks that the program,
# the help files, the desktop entry (which starts the program beside its help files), the
# AppStream metadata and the icons land in their usual places.
set -eu
build="$1"
dest="$2"
rm -rf "$dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
fail=0
for f in usr/bin/quobel usr/share/quobel/help/Hilfe.rtf usr/share/quobel/help/Hilfe.pdf \
         usr/share/applications/org.example.Quobel.desktop usr/share/metainfo/org.example.Quobel.metainfo.xml \
         usr/share/icons/hicolor/32x32/apps/quobel.png usr/share/icons/hicolor/128x128/apps/quobel.png; do
    [ -f "$dest/$f" ] || { echo "missing: /$f"; fail=1; }
done
[ -x "$dest/usr/bin/quobel" ] || { echo "not executable: /usr/bin/quobel"; fail=1; }
desktop="$dest/usr/share/applications/org.example.Quobel.desktop"
grep -qx "Exec=quobel" "$desktop" || { echo "desktop entry: wrong Exec"; fail=1; }
grep -qx "Path=/usr/share/quobel/help" "$desktop" || { echo "desktop entry: wrong working directory"; fail=1; }
grep -qx "Icon=quobel" "$desktop" || { echo "desktop entry: wrong Icon"; fail=1; }
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$dest/usr/share/metainfo/org.example.Quobel.metainfo.xml" >/dev/null \
        || { echo "metainfo does not validate"; fail=1; }
fi
[ "$fail" -eq 0 ] && echo "install layout complete"
exit "$fail"

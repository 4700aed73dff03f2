#!/usr/bin/env bash
# The file associations as the desktop's own clients read them (xdg-mime, gio):
#   associations-test.sh SOURCE_DIR BUILD_DIR
# A picture viewer and text editor that handles image/jpeg and text/plain is installed first,
# once beside Bytetune in the user's data folder and once in a system data folder (whose
# programs come after the user's). Installing Bytetune keeps that program the default of both
# types and of a type derived from them, and puts Bytetune among the programs registered for a
# file that no program knows (also with the prefix's bin folder off PATH, through the entry's
# absolute TryExec); after the uninstall no cache and no client names Bytetune.
set -euo pipefail
source "$(dirname "$0")/../support/script-guard.sh"
guard_deadline 240
source "$(dirname "$0")/install-scratch.sh"

# A desktop of its own: no session, no desktop environment, no configured defaults, and only
# the shared MIME database of the system (its type tree), not the system's programs.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
  GNOME_DESKTOP_SESSION_ID XDG_MENU_PREFIX
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CONFIG_DIRS=$work/etc
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
export PATH=/usr/local/bin:/usr/bin:/bin

# The default program of a type as xdg-mime and as gio give it ("" for none), and the programs
# that gio registers for it, one a line.
xdg_default() { xdg-mime query default "$1"; }
gio_default() { gio mime "$1" | sed -n 's/^Default application for “.*”: //p'; }
gio_registered() {
  gio mime "$1" | sed -n '/^Registered applications:/,/^[^\t]/p' | sed -n 's/^\t//p'
}
# gio's programs for a file, as a file manager's "Open with" lists them.
file_type() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }

# Bytes of no known kind: the file manager calls them application/octet-stream.
other=$work/files/data.bin
mkdir -p "$work/files"
printf '\001\002\003\377\376\000\021' >"$other"
other_type=$(file_type "$other")
[ "$other_type" = application/octet-stream ] || fail "the test file is taken for $other_type"

for placement in beside system; do
  rm -rf "$work/prefix" "$work/system" "$HOME/.cache"
  export XDG_DATA_HOME=$work/prefix/share
  mkdir -p "$work/system"
  ln -s /usr/share/mime "$work/system/mime"
  export XDG_DATA_DIRS=$work/system
  case $placement in
    beside) viewer_folder=$XDG_DATA_HOME/applications ;;
    system) viewer_folder=$work/system/applications ;;
  esac
  mkdir -p "$viewer_folder"
  cat >"$viewer_folder/viewer.desktop" <<'EOF'
[Desktop Entry]
Type=Application
Name=Viewer
Exec=true %f
MimeType=image/jpeg;text/plain;
EOF
  update-desktop-database -q "$viewer_folder"

  before=""
  for type in image/jpeg text/plain text/x-csrc; do
    [ "$(xdg_default "$type")" = viewer.desktop ] || [ "$type" = text/x-csrc ] ||
      fail "$placement: xdg-mime's default of $type before the install is not the viewer"
    before+="$type $(xdg_default "$type") $(gio_default "$type")"$'\n'
  done
  [ "$(gio_default image/jpeg)" = viewer.desktop ] || fail "$placement: gio's default of image/jpeg before the install"

  cmake --install "$build" --prefix "$work/prefix" >/dev/null
  cp "$manifest" "$work/manifest.txt"
  entry=$work/prefix/share/applications/org.bytetune.Bytetune.desktop
  grep -qx "TryExec=$work/prefix/bin/bytetune" "$entry" || fail "$placement: TryExec is not the installed program's path"
  grep -qx "Exec=$work/prefix/bin/bytetune %f" "$entry" || fail "$placement: Exec is not the installed program's path"

  after=""
  for type in image/jpeg text/plain text/x-csrc; do
    after+="$type $(xdg_default "$type") $(gio_default "$type")"$'\n'
  done
  [ "$after" = "$before" ] || fail "$placement: the install changed the defaults:
before:
$before
after:
$after"
  # A file of no known kind: Bytetune is among its programs, the only one and so its default.
  gio_registered "$other_type" | grep -x org.bytetune.Bytetune.desktop >/dev/null ||
    fail "$placement: gio does not register Bytetune for $other_type:
$(gio mime "$other_type")"
  [ "$(gio_default "$other_type")" = org.bytetune.Bytetune.desktop ] &&
    [ "$(xdg_default "$other_type")" = org.bytetune.Bytetune.desktop ] ||
    fail "$placement: Bytetune is not the program of a file that no other program handles"
  grep -q 'org.bytetune.Bytetune' "$XDG_DATA_HOME/applications/mimeinfo.cache" ||
    fail "$placement: the install did not refresh mimeinfo.cache"

  cmake -P "$source_dir/cmake/Uninstall.cmake" "$work/manifest.txt" >/dev/null
  ! grep -rqs 'org.bytetune.Bytetune' "$XDG_DATA_HOME/applications" "$work/system/applications" ||
    fail "$placement: after the uninstall a cache still names Bytetune:
$(grep -r 'org.bytetune.Bytetune' "$XDG_DATA_HOME/applications")"
  for type in image/jpeg text/plain "$other_type"; do
    ! gio mime "$type" | grep org.bytetune.Bytetune >/dev/null || fail "$placement: gio still offers Bytetune for $type after the uninstall"
  done
  [ -z "$(xdg_default "$other_type")" ] || fail "$placement: xdg-mime still names a program of $other_type after the uninstall"
  [ "$(xdg_default image/jpeg)" = viewer.desktop ] || fail "$placement: the uninstall changed image/jpeg's default"
done
echo "associations: ok"

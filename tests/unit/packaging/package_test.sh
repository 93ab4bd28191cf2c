#!/usr/bin/env bash
# The installed form of the program, checked from outside as a packager would: the Debian
# package that cpack makes (its files, its desktop entry, its relations to Debian's packages) and
# the tree that cmake --install lays under a prefix.
# Usage: package_test.sh contents|entry|relations|install BUILD_DIR WORK_DIR
# "contents" makes the package in WORK_DIR/deb; the others read that package.
set -uo pipefail
check=$1 build=$2 work=$3
deb_dir=$work/deb

program=orvik-starlingkeep
identifier=io.orvik.desktop.starlingkeep
# Each theme folder the package fills, with the pixel size its images must have.
declare -A icon_pixels=([32x32]=32 [128x128]=128 [128x128@2]=256 [512x512]=512)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() { [ "$failures" -eq 0 ] && echo "ok" || exit 1; }

the_deb() {
  local found=("$deb_dir"/"$program"_*.deb)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || { echo "FAIL: no single package in $deb_dir" >&2; return 1; }
  echo "${found[0]}"
}

expected_files() {  # the regular files under a prefix, sorted
  local folder
  {
    echo "bin/$program"
    echo "share/applications/$identifier.desktop"
    for folder in "${!icon_pixels[@]}"; do echo "share/icons/hicolor/$folder/apps/$identifier.png"; done
  } | LC_ALL=C sort
}

png_size() {  # "WIDTHxHEIGHT" from the PNG's header chunk
  local b
  read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
  [ ${#b[@]} -eq 8 ] || { echo "unreadable"; return; }
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

check_tree() {  # check_tree ROOT: the files under an installed prefix
  local root=$1 actual folder icon size
  actual=$(cd "$root" && find . -type f -printf '%P\n' | LC_ALL=C sort)
  [ "$actual" = "$(expected_files)" ] || fail "files under the prefix differ:"$'\n'"$(diff <(expected_files) <(echo "$actual"))"
  [ -x "$root/bin/$program" ] || fail "bin/$program is not executable"
  for folder in "${!icon_pixels[@]}"; do
    icon=$root/share/icons/hicolor/$folder/apps/$identifier.png
    [ -f "$icon" ] || continue
    size=$(png_size "$icon")
    [ "$size" = "${icon_pixels[$folder]}x${icon_pixels[$folder]}" ] || fail "$folder holds a $size image"
  done
}

unpacked() {  # the package's files, unpacked once per check; prints their /usr
  local into=$work/$check-root deb
  deb=$(the_deb) || return 1
  rm -rf "$into" && mkdir -p "$into" && dpkg-deb -x "$deb" "$into" || return 1
  echo "$into/usr"
}

entry_value() {  # entry_value FILE KEY: the key's value in the [Desktop Entry] group
  awk -v key="$2" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$1"
}

depends_on() {  # depends_on PACKAGE DEPENDS-FIELD: the package is one of the field's relations
  local relation relations
  IFS=, read -r -a relations <<<"$2"
  for relation in "${relations[@]}"; do
    relation=${relation# }
    [ "${relation%% *}" = "$1" ] && return 0
  done
  return 1
}

library_packages() {  # library_packages BINARY: "SONAME PACKAGE" for each library it links
  local needed paths=() so path line
  needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  declare -A where
  while read -r so _ path _; do where[$so]=$path; done < <(ldd "$1")
  for so in $needed; do
    # With the merged /usr, dpkg may know the file under either of its two names.
    [ -n "${where[$so]:-}" ] && paths+=("${where[$so]}" "/usr${where[$so]}")
  done
  declare -A owner
  while IFS= read -r line; do owner[${line##*/}]=${line%%:*}; done \
    < <(dpkg-query -S "${paths[@]}" 2>/dev/null)
  for so in $needed; do echo "$so ${owner[$so]:-}"; done
}

case $check in
  contents)
    rm -rf "$deb_dir" && mkdir -p "$deb_dir"
    if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$deb_dir" >"$work/cpack.log" 2>&1; then
      cat "$work/cpack.log"; fail "cpack -G DEB failed"; finish
    fi
    deb=$(the_deb) || exit 1
    # Everything lives under /usr, as Debian's own packages do.
    listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | LC_ALL=C sort)
    [ "$listed" = "$(expected_files | sed 's|^|./usr/|')" ] \
      || fail "the package's file list differs:"$'\n'"$(diff <(expected_files | sed 's|^|./usr/|') <(echo "$listed"))"
    root=$(unpacked) || exit 1
    check_tree "$root"
    ;;
  entry)
    root=$(unpacked) || exit 1
    entry=$root/share/applications/$identifier.desktop
    [ -f "$entry" ] || { fail "no desktop entry $identifier.desktop"; finish; }
    # Its warnings and hints count too: menus differ in what they forgive.
    report=$(desktop-file-validate "$entry" 2>&1)
    [ $? -eq 0 ] && [ -z "$report" ] || fail "desktop-file-validate: $report"
    [ "$(entry_value "$entry" Type)" = Application ] || fail "Type is not Application"
    [ "$(entry_value "$entry" Name)" = Orvik-starlingkeep ] || fail "Name: $(entry_value "$entry" Name)"
    [ "$(entry_value "$entry" 'Name[fa]')" = "نگهبان سار" ] || fail "Name[fa]: $(entry_value "$entry" 'Name[fa]')"
    [ "$(entry_value "$entry" StartupWMClass)" = Orvik-starlingkeep ] \
      || fail "StartupWMClass: $(entry_value "$entry" StartupWMClass)"
    exec_line=$(entry_value "$entry" Exec)
    [ -x "$root/bin/${exec_line%% *}" ] || fail "Exec \"$exec_line\" is not the package's program"
    icon=$(entry_value "$entry" Icon)
    [ "$icon" = "$identifier" ] || fail "Icon \"$icon\" is not the identifier"
    for folder in "${!icon_pixels[@]}"; do
      [ -f "$root/share/icons/hicolor/$folder/apps/$icon.png" ] || fail "no icon \"$icon\" in $folder"
    done
    ;;
  relations)
    deb=$(the_deb) || exit 1
    [ "$(dpkg-deb -f "$deb" Package)" = "$program" ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
    # Every library the program links is named by the package that holds it on this system.
    depends=$(dpkg-deb -f "$deb" Depends)
    [ -n "$depends" ] || fail "Depends is empty"
    root=$(unpacked) || exit 1
    binary=$root/bin/$program
    linked=$(library_packages "$binary")
    [ -n "$linked" ] || fail "readelf finds no linked library in $binary"
    while read -r library owner; do
      if [ -z "$owner" ]; then fail "no Debian package holds $library"; continue; fi
      depends_on "$owner" "$depends" || fail "Depends lacks $owner (for $library): $depends"
    done <<<"$linked"
    depends_on libwebkit2gtk-4.1-0 "$depends" || fail "Depends lacks the web view: $depends"
    [ "$(dpkg-deb -f "$deb" Recommends)" = fonts-noto-color-emoji ] \
      || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
    ;;
  install)
    prefix=$work/prefix
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
      || { cat "$work/install.log"; fail "cmake --install failed"; finish; }
    check_tree "$prefix"
    ;;
  *) echo "unknown check $check"; exit 2 ;;
esac
finish

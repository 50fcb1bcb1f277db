#!/bin/sh
# The fixtures of the Windows tests:
#   windows_cores.sh build <cores source> <build folder> <toolchain file>
#       cross-compiles the Windows cores and their probes with mingw-w64;
#   windows_cores.sh prefix <folder>
#       makes the Wine prefix once (in a folder of its own, moved into place when complete, so no
#       test sees half a prefix and a second run leaves the first one's alone).
# Without the tools the fixture is skipped (exit 77), except in CI, where it fails.
set -eu

lacking() {
  if [ "${CI:-}" = true ]; then
    echo "$1 (scripts/setup installs it)" >&2
    exit 1
  fi
  echo "skipped: $1 (scripts/setup installs it)"
  exit 77
}

case "${1:-}" in
build)
  command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || lacking "no mingw-w64 C++ compiler"
  launcher=""
  if command -v ccache >/dev/null 2>&1; then launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"; fi
  if [ ! -f "$3/build.ninja" ]; then
    cmake -S "$2" -B "$3" -G Ninja --toolchain "$4" -DCMAKE_BUILD_TYPE=Release $launcher
  fi
  cmake --build "$3"
  ;;
prefix)
  command -v wine >/dev/null 2>&1 || lacking "no Wine"
  dir="$2"
  [ -f "$dir/brivano-ready" ] && exit 0
  new="$dir.new.$$"
  rm -rf "$new"
  # No display, no dialog (the Mono and Gecko installers stay off), and no spooler of this machine.
  export WINEPREFIX="$new" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" CUPS_SERVER=/nonexistent/cups.sock
  unset DISPLAY WAYLAND_DISPLAY || true
  wine wineboot --init
  wineserver --wait
  # system32 holds copies of Wine's own DLLs (0.6 GB a build tree): links to them serve as well.
  for builtin in /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows \
                 /usr/lib64/wine/x86_64-windows; do
    [ -d "$builtin" ] || continue
    for copy in "$new"/drive_c/windows/system32/*; do
      original="$builtin/${copy##*/}"
      if [ -f "$copy" ] && [ ! -L "$copy" ] && [ -f "$original" ] && cmp -s "$copy" "$original"; then
        ln -sf "$original" "$copy"
      fi
    done
    break
  done
  touch "$new/brivano-ready"
  # Another run was first: its prefix serves.
  mv -T "$new" "$dir" 2>/dev/null || rm -rf "$new"
  ;;
*)
  echo "usage: windows_cores.sh build <source> <build> <toolchain> | prefix <folder>" >&2
  exit 2
  ;;
esac

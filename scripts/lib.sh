# Shared by the scripts: runs setup when something it installs is missing, and builds what a
# script runs.
zelko_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

ensure_setup() {
  local tool
  local missing=0
  for tool in i686-w64-mingw32-g++-posix wine cmake ninja xvfb-run sox sord_validate lv2apply jalv jackd; do
    command -v "$tool" >/dev/null 2>&1 || missing=1
  done
  [ -x /usr/bin/time ] || missing=1
  [ -d /usr/src/googletest ] || missing=1
  [ -f /usr/include/stb/stb_truetype.h ] || missing=1
  [ -f /usr/include/lilv-0/lilv/lilv.h ] || missing=1
  if [ "$missing" = 1 ]; then
    echo "== installing what the build needs (scripts/setup)" >&2
    if [ "$(id -u)" -eq 0 ]; then "$zelko_root/scripts/setup"; else sudo "$zelko_root/scripts/setup"; fi
  fi
}

# ensure_built PRESET TARGET...: configures once, then brings the targets up to date (quick
# when nothing changed). Quiet unless it fails; says so when it is the first build.
ensure_built() {
  local preset=$1
  shift
  local log
  log=$(mktemp)
  [ -f "$zelko_root/build/$preset/build.ninja" ] || echo "== building $* ($preset), once" >&2
  if ! (cd "$zelko_root" && { [ -f "build/$preset/build.ninja" ] || cmake --preset "$preset"; } &&
    nice cmake --build --preset "$preset" --target "$@" -j "${ZELKO_JOBS:-$(nproc)}") >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

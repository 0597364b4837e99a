# Shared by the scripts: runs setup when something it installs is missing.
ensure_setup() {
  local tool
  local missing=0
  for tool in i686-w64-mingw32-g++-posix wine cmake ninja xvfb-run sox; do
    command -v "$tool" >/dev/null 2>&1 || missing=1
  done
  [ -d /usr/src/googletest ] || missing=1
  [ -f /usr/include/stb/stb_truetype.h ] || missing=1
  if [ "$missing" = 1 ]; then
    echo "== installing what the build needs (scripts/setup)"
    if [ "$(id -u)" -eq 0 ]; then scripts/setup; else sudo scripts/setup; fi
  fi
}

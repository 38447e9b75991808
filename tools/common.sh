# Shared by the tools: installs what the build needs on Debian 12.
# Packages the build and the tests need; anything missing is installed with apt-get.
VEMO_PACKAGES=(cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev nlohmann-json3-dev fonts-noto-cjk xvfb xauth
  desktop-file-utils dpkg-dev shared-mime-info
  qt6-qpa-plugins qt6-translations-l10n
  libsdl2-mixer-dev timgm6mb-soundfont libgraphviz-dev graphviz
  libfluidsynth-dev libsndfile1-dev
  clang-format openbox appstream lintian bash-completion)

vemo_install() {
  local missing=()
  for p in "${VEMO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q || return 1
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" || return 1
}

# Lists the C++ sources of the tree that differ from their clang-format form (.clang-format);
# returns non-zero when there is any.
vemo_check_format() {
  local bad
  bad=$(cd "$1" && {
    if git rev-parse --git-dir >/dev/null 2>&1; then
      git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'
    else
      find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print
    fi
  } | xargs -r -P "$(vemo_jobs)" -I{} sh -c '[ ! -f "$1" ] || clang-format "$1" | cmp -s - "$1" || echo "  ${1#./}"' sh {} | sort)
  [ -z "$bad" ] && return 0
  echo "these files differ from their clang-format form (run clang-format -i on them):" >&2
  echo "$bad" >&2
  return 1
}

vemo_jobs() { nproc 2>/dev/null || echo 2; }

# Shared by the tools: installs what the build needs on Debian 12.
# Packages the build and the tests need; anything missing is installed with apt-get.
VEMO_PACKAGES=(cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev nlohmann-json3-dev fonts-noto-cjk xvfb xauth
  desktop-file-utils dpkg-dev shared-mime-info
  qt6-qpa-plugins qt6-translations-l10n
  libsdl2-mixer-dev timgm6mb-soundfont libgraphviz-dev graphviz
  libfluidsynth-dev libsndfile1-dev libssl-dev
  clang-format openbox appstream lintian bash-completion xdotool strace
  chromium chromium-driver python3-selenium)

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

# VEMO_JOBS limits the build and the tests on a shared machine.
vemo_jobs() { echo "${VEMO_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# The folders of the program, bottom up: a folder's includes may reach only the folders before
# it (and itself). A new folder takes its place here, or the check names it.
VEMO_LAYERS=(base sound model rules problems edit recovery script play map platform publish forms cli app)
# The windows that may include another window's header, each with why: the main window starts
# and shows every other window; the folder chooser writes the materials window's folder label and
# the materials window opens the chooser; the map and the list of problems show a scene through
# the main window.
VEMO_FORM_SEAMS=(
  "frmmain -> *"
  "frmfold -> frmsozai"
  "frmsozai -> frmfold"
  "frmmap -> frmmain"
  "frmprob -> frmmain"
)

# Names every include that runs upward or sideways between windows; non-zero when there is one.
vemo_check_layers() {
  local top=$1 file inc from to a b seam ok i
  local -a bad=()
  local -A rank=()
  for i in "${!VEMO_LAYERS[@]}"; do rank[${VEMO_LAYERS[$i]}]=$i; done
  while IFS= read -r line; do
    file=${line%%:*}
    inc=${line#*\"}; inc=${inc%%\"*}
    from=${file%%/*}
    if [[ $inc == */* ]]; then to=${inc%%/*}; else to=$from; fi  # no folder: beside the file
    if [ -z "${rank[$from]+x}" ]; then
      bad+=("$file: the folder $from/ has no place in VEMO_LAYERS (tools/common.sh)"); continue
    fi
    [ -n "${rank[$to]+x}" ] || continue  # not one of ours (generated, or a library's)
    if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
      bad+=("$file includes $inc: $from/ lies below $to/"); continue
    fi
    [ "$from" = forms ] && [ "$to" = forms ] || continue
    a=$(basename "$file"); a=${a%.*}
    b=$(basename "$inc"); b=${b%.*}
    ok=0
    [ "$a" = "$b" ] && ok=1
    for seam in "${VEMO_FORM_SEAMS[@]}"; do
      if [ "$seam" = "$a -> *" ] || [ "$seam" = "$a -> $b" ]; then ok=1; fi
    done
    [ $ok -eq 1 ] || bad+=("$file includes $inc: one window reaches another only through VEMO_FORM_SEAMS (tools/common.sh)")
  done < <(cd "$top" && for d in */; do
             d=${d%/}
             case $d in build | tests | tools | docs | examples | resources) continue ;; esac
             grep -rnH --include='*.cpp' --include='*.h' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$d" || true
           done)
  [ ${#bad[@]} -eq 0 ] && return 0
  echo "these includes break the layers (bottom up: ${VEMO_LAYERS[*]}):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  return 1
}

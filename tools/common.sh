# Shared by the tools: installs what the build needs on Debian 12.
# Packages the build and the editor need; tools/run installs these, no more.
VEMO_PACKAGES=(cmake g++ ninja-build pkg-config
  qt6-base-dev nlohmann-json3-dev fonts-noto-cjk
  desktop-file-utils dpkg-dev shared-mime-info python3-markdown
  qt6-qpa-plugins qt6-translations-l10n
  libsdl2-mixer-dev timgm6mb-soundfont libgraphviz-dev graphviz
  libfluidsynth-dev libsndfile1-dev libssl-dev libzip-dev qt6-l10n-tools libwebp-dev
  libmp3lame-dev)
# Packages only the tests need (test frameworks, checkers, X servers, browsers); tools/test
# installs them besides.
VEMO_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  clang-format openbox appstream lintian bash-completion xdotool strace
  chromium chromium-driver python3-selenium
  firefox-esr gir1.2-webkit2-4.1 python3-gi nodejs eslint)

# Installs what is missing of VEMO_PACKAGES, and with --tests of VEMO_TEST_PACKAGES too.
vemo_install() {
  local wanted=("${VEMO_PACKAGES[@]}")
  [ "${1:-}" != --tests ] || wanted+=("${VEMO_TEST_PACKAGES[@]}")
  local missing=()
  for p in "${wanted[@]}"; do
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
VEMO_LAYERS=(base workers sound model rules problems edit recovery script play map platform publish forms cli app)
# The windows that may include another window's header, each with why: the main window starts
# and shows every other window; the folder chooser writes the materials window's folder label and
# the materials window opens the chooser; the materials window gives a material from the keyboard
# to the main window's drop frames; the map and the list of problems show a scene through the
# main window.
VEMO_FORM_SEAMS=(
  "frmmain -> *"
  "frmfold -> frmsozai"
  "frmsozai -> frmfold"
  "frmsozai -> frmmain"
  "frmmap -> frmmain"
  "frmprob -> frmmain"
)

# Names every include that runs upward, sideways between windows, or to a target not linked;
# non-zero when there is one (tools/check-layers).
vemo_check_layers() {
  "$1/tools/check-layers" "$1"
}

#!/usr/bin/env bash
# Installs the build into a throwaway prefix and checks the tree: the desktop entry, the project
# file type and the databases that open it in Vemo, the AppStream metadata, the manual pages,
# the bash completion and the documents, the HTML manual with its pictures among them; then
# makes a release build of the source tree as a user or packager would, builds the Debian
# package from it and checks its contents, its dependencies, its hardening, what lintian says of
# it and that removing it leaves nothing.
# Also that tools/run installs no test tool.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export LC_ALL=C.UTF-8
fail() { echo "$*" >&2; exit 1; }
# tools/test installs every one of these; elsewhere the test skips (status 77) and says why.
for tool in cpack dpkg-deb dpkg desktop-file-validate update-mime-database update-desktop-database \
            appstreamcli lintian man readelf nm markdown_py; do
  command -v "$tool" >/dev/null ||
    { echo "install test skipped: $tool is missing (tools/test installs it)"; exit 77; }
done

metainfo=share/metainfo/$(sed -n 's/^VEMO_APPSTREAM_ID:[A-Z]*=//p' "$build/CMakeCache.txt").metainfo.xml
moddir=$(sed -n 's/^VEMO_MODULE_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
installed=(bin/vemo bin/vemoc share/applications/vemo.desktop share/mime/packages/vemo.xml
  share/icons/hicolor/16x16/apps/vemo.png share/icons/hicolor/256x256/apps/vemo.png "$metainfo"
  share/man/man1/vemo.1.gz share/man/man1/vemoc.1.gz share/man/ja/man1/vemo.1.gz
  share/man/ja/man1/vemoc.1.gz share/bash-completion/completions/vemoc
  share/doc/vemo/copyright share/doc/vemo/changelog.gz share/doc/vemo/manual.html
  share/doc/vemo/manual.ja.html "$moddir/vemo-map.so" "$moddir/vemo-sound.so" "$moddir/vemo-publish.so"
  "$moddir/libvemo-core.so")

cmake --install "$build" --prefix "$root/usr" >/dev/null 2>&1
usr=$root/usr
for f in "${installed[@]}"; do
  [ -e "$usr/$f" ] || fail "missing from the installed tree: $f"
done

# The manual that F1 opens and its Japanese translation name their encoding and language, every
# picture they show lies beside them, and they link to each other as installed, not as Markdown.
for entry in en:manual.html:manual.ja.html ja:manual.ja.html:manual.html; do
  IFS=: read -r code page other <<<"$entry"
  manual=$usr/share/doc/vemo/$page
  grep -q '<meta charset="utf-8">' "$manual" || fail "$page does not name its encoding"
  grep -q "<html lang=\"$code\">" "$manual" || fail "$page does not declare lang=\"$code\""
  grep -q '<table>' "$manual" || fail "$page has no tables: markdown_py ran without them"
  grep -q "href=\"$other\"" "$manual" || fail "$page does not link to $other"
  ! grep -q 'href="manual[.a-z]*\.md' "$manual" || fail "$page links to a Markdown file"
  pictures=$(grep -o 'src="[^"]*"' "$manual" | sed 's/src="\([^"]*\)"/\1/')
  [ -n "$pictures" ] || fail "$page shows no picture"
  for p in $pictures; do
    [ -f "$usr/share/doc/vemo/$p" ] || fail "$page shows $p, which is not installed beside it"
  done
done

# The programs and the modules share one core: a module that defined the scenario, the twips
# factors or any other state of the core would hold a copy of its own, which the core's
# functions never see. What the core defines as writable data, no module defines. (A program may:
# its copy relocations are the one object the core uses too.)
state() {
  nm -C --defined-only "$1" | awk '$2 ~ /^[BbDd]$/ && $3 ~ /^vemo::/ { $1 = ""; $2 = ""; print substr($0, 3) }' |
    sort -u
}
core_state=$(state "$usr/$moddir/libvemo-core.so")
for g in gScenes gSettings gCurFile gDirty gCurScene gTwipsPerPixelX gTwipsPerPixelY; do
  grep -qx "vemo::$g" <<<"$core_state" || fail "the core does not define vemo::$g"
done
for module in "$usr/$moddir"/vemo-*.so; do
  copies=$(comm -12 <(echo "$core_state") <(state "$module"))
  [ -z "$copies" ] || fail "${module##*/} holds its own copy of the core's state: $copies"
done

desktop-file-validate "$usr/share/applications/vemo.desktop"
grep -q '^MimeType=application/x-vemo-project;$' "$usr/share/applications/vemo.desktop" ||
  fail "the desktop entry does not open the project file type"

# The install itself updated the MIME and desktop databases of the prefix: .vem files are of
# the project type, and that type opens in vemo.
grep -q 'application/x-vemo-project:\*\.vem' "$usr/share/mime/globs" ||
  fail "the install did not update the MIME database"
grep -q '^application/x-vemo-project=vemo.desktop;' "$usr/share/applications/mimeinfo.cache" ||
  fail "the install did not update the desktop database"
# A staged install leaves the databases to the system it is meant for.
DESTDIR=$root/staged cmake --install "$build" --prefix /usr >/dev/null 2>&1
[ ! -e "$root/staged/usr/share/mime/mime.cache" ] || fail "a staged install built the MIME cache"
[ ! -e "$root/staged/usr/share/applications/mimeinfo.cache" ] ||
  fail "a staged install built the desktop database"

# AppStream: valid offline, also as a tree (its launchable desktop entry is installed), and it
# names what the tree installs.
report=$(appstreamcli validate --no-net "$usr/$metainfo" 2>&1) ||
  fail "appstreamcli rejects $metainfo: $report"
report=$(appstreamcli validate-tree --no-net "$root" 2>&1) ||
  fail "appstreamcli rejects the installed tree: $report"
grep -q '<launchable type="desktop-id">vemo.desktop</launchable>' "$usr/$metainfo" ||
  fail "$metainfo does not launch vemo.desktop"
grep -q '<mediatype>application/x-vemo-project</mediatype>' "$usr/$metainfo" ||
  fail "$metainfo does not name the project file type"
grep -q '<summary xml:lang="ja">' "$usr/$metainfo" || fail "no Japanese summary"
grep -q '<p xml:lang="ja">' "$usr/$metainfo" || fail "no Japanese description"
# The screenshot is the README's picture.
shot=$(sed -n 's|.*<image>.*/\(docs/[^<]*\)</image>.*|\1|p' "$usr/$metainfo")
[ -n "$shot" ] && [ -f "$source/$shot" ] && grep -qF "]($shot)" "$source/README.md" ||
  fail "the screenshot '$shot' is not the README's picture"

# Manual pages, English and Japanese: groff has nothing to say (in any locale: the Japanese
# ones must break their lines also where man-db does not load the Japanese rules), and they name
# every command and option of vemoc's usage texts, every command of the README and the manual and
# the files a script is written to.
vemoc=$usr/bin/vemoc
# The usage texts read in English, as the English pages have them.
export VEMO_LANG=en
vemo_page=$(MANWIDTH=100 man -l "$usr/share/man/man1/vemo.1.gz")
vemoc_page=$(MANWIDTH=100 man -l "$usr/share/man/man1/vemoc.1.gz")
vemoc_commands=$(sed -n '/^COMMANDS/,/^[A-Z]/p' <<<"$vemoc_page")
vemoc_options=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$vemoc_page")
ja_vemo_page=$(MANWIDTH=100 man -l "$usr/share/man/ja/man1/vemo.1.gz")
ja_vemoc_page=$(MANWIDTH=100 man -l "$usr/share/man/ja/man1/vemoc.1.gz")
ja_vemoc_commands=$(sed -n '/^コマンド$/,/^[^ ]/p' <<<"$ja_vemoc_page")
ja_vemoc_options=$(sed -n '/^オプション$/,/^[^ ]/p' <<<"$ja_vemoc_page")
# An option is described where a paragraph of the OPTIONS section (or the one given) starts
# with it.
described() { grep -qE -- "^ {7}(-[-a-z]+, )*$1([ ,]|\$)" <<<"${2-$vemoc_options}"; }
for p in man1/vemo man1/vemoc ja/man1/vemo ja/man1/vemoc; do
  warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$usr/share/man/$p.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$p.1: $warnings"
done
commands=$("$vemoc" --help | sed -n '/^commands:/,/^$/s/^  \([a-z]\+\) .*/\1/p')
readme_commands=$(sed -n 's/^| `vemoc \([a-z]\+\) .*/\1/p' "$source/README.md" "$source/docs/manual.md")
[ -n "$commands" ] && [ -n "$readme_commands" ] || fail "no commands found in the usage, the README or the manual"
words=$( (echo "$commands"; echo "$readme_commands") | sort -u)
for c in $words; do
  grep -qE "^ {7}$c( |$)" <<<"$vemoc_commands" || fail "vemoc.1 does not describe $c"
  grep -qE "^ {7}$c( |$)" <<<"$ja_vemoc_commands" || fail "ja/vemoc.1 does not describe $c"
  for o in $("$vemoc" "$c" --help 2>/dev/null | head -1 | grep -oE -- '--?[a-z]+'); do
    described "$o" || fail "vemoc.1 does not describe the option $o of $c"
    described "$o" "$ja_vemoc_options" || fail "ja/vemoc.1 does not describe the option $o of $c"
  done
done
for o in $("$vemoc" --help | grep -oE -- '^  --?[a-z]+'); do
  described "$o" || fail "vemoc.1 does not describe the option $o"
  described "$o" "$ja_vemoc_options" || fail "ja/vemoc.1 does not describe the option $o"
done
# The editor's options, from its usage text (which needs no display).
vemo_options=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$vemo_page")
ja_vemo_options=$(sed -n '/^オプション$/,/^[^ ]/p' <<<"$ja_vemo_page")
for o in $("$usr/bin/vemo" --help | sed -n 's/^  \(--\?[a-z]*\).*/\1/p'); do
  described "$o" "$vemo_options" || fail "vemo.1 does not describe the option $o"
  described "$o" "$ja_vemo_options" || fail "ja/vemo.1 does not describe the option $o"
done
for f in FILE.MRL VEMO.MRL; do
  grep -qF "$f" <<<"$vemoc_page" || fail "vemoc.1 does not name $f"
  grep -qF "$f" <<<"$ja_vemoc_page" || fail "ja/vemoc.1 does not name $f"
done
for f in NAME.MRL VEMO.MRL; do
  grep -qF "$f" <<<"$vemo_page" || fail "vemo.1 does not name $f"
  grep -qF "$f" <<<"$ja_vemo_page" || fail "ja/vemo.1 does not name $f"
done
grep -q '^EXIT STATUS' <<<"$vemoc_page" && grep -q '^EXIT STATUS' <<<"$vemo_page" ||
  fail "a manual page has no EXIT STATUS"
grep -q '^終了ステータス' <<<"$ja_vemoc_page" && grep -q '^終了ステータス' <<<"$ja_vemo_page" ||
  fail "a Japanese manual page has no 終了ステータス"

# Bash completion: the commands, and each command's options.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  complete_words() {
    bash -c 'source /usr/share/bash-completion/bash_completion
             source "$1"; shift
             COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             _vemoc; printf "%s\n" "${COMPREPLY[@]}"' sh \
      "$usr/share/bash-completion/completions/vemoc" "$@"
  }
  offered=$(complete_words vemoc "")
  for c in $commands; do grep -qx "$c" <<<"$offered" || fail "completion does not offer $c"; done
  for c in $commands; do
    offered=$(complete_words vemoc "$c" -)
    for o in $("$vemoc" "$c" --help | head -1 | grep -oE -- '--?[a-z]+'); do
      grep -qx -- "$o" <<<"$offered" || fail "completion does not offer $o after $c"
    done
  done
else
  echo "bash-completion is not installed: the completion is not tried"
fi

# The package is built from a release build, made here as the README has a packager make it.
release=$root/release
cmake -S "$source" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEMO_TESTS=OFF >/dev/null ||
  fail "the release build cannot be configured"
cmake --build "$release" -j "${VEMO_JOBS:-$(nproc)}" >"$root/release.log" 2>&1 ||
  fail "the release build fails: $(tail -20 "$root/release.log")"

# The Debian package: what it holds and what it needs.
(cd "$release" && cpack -G DEB -B "$root/package" >/dev/null)
deb=$(ls "$root"/package/vemo_*.deb)
contents=$(dpkg-deb --contents "$deb")
for f in "${installed[@]}"; do
  grep -q " ./usr/$f\$" <<<"$contents" || fail "missing from the package: $f"
done
! grep -qE 'mime\.cache|mimeinfo\.cache' <<<"$contents" || fail "the package holds a database cache"
depends=$(dpkg-deb --field "$deb" Depends)
# The editor opens Graphviz through its module, and still needs it.
for d in libqt6widgets6 fonts-noto-cjk qt6-qpa-plugins libgvc6; do
  grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
done
report=$(lintian --fail-on warning "$deb" 2>&1) || fail "lintian finds warnings in the package: $report"
report=$(grep -v '^running with root privileges' <<<"$report" || true)
! grep -qE '^[EW]: ' <<<"$report" || fail "lintian finds warnings in the package: $report"
# Its description, AppStream text and changelog name every command of vemoc.
description=$(dpkg-deb --field "$deb" Description)
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/vemo/changelog.gz | zcat)
for c in $commands; do
  grep -qw "$c" <<<"$description" || fail "the package's description does not name vemoc $c"
  grep -qw "$c" "$usr/$metainfo" || fail "the AppStream text does not name vemoc $c"
  grep -qw "$c" <<<"$changelog" || fail "the changelog does not name vemoc $c"
done
# Unpacked into a throwaway root, the command line tool runs.
dpkg-deb -x "$deb" "$root/unpacked"
"$root/unpacked/usr/bin/vemoc" --version | grep -q '^vemoc '
# Every program and module is hardened: bound at start-up (full RELRO), position-independent,
# with the stack protector, and the programs with fortified calls of the C library.
for f in usr/bin/vemo usr/bin/vemoc $(cd "$root/unpacked" && ls usr/"$moddir"/*.so); do
  elf=$root/unpacked/$f
  dynamic=$(readelf -d -W "$elf")
  grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "$f is not linked with -z now"
  readelf -l -W "$elf" | grep -q GNU_RELRO || fail "$f has no RELRO segment"
  readelf -h "$elf" | grep -q 'Type:.*DYN' || fail "$f is not position-independent"
  symbols=$(readelf --dyn-syms -W "$elf")
  grep -q ' __stack_chk_fail' <<<"$symbols" || fail "$f has no stack protector"
  # A small module may call nothing that the C library fortifies; the programs do.
  [[ $f != usr/bin/* ]] || grep -qE ' __[a-z]+_chk(@|$| )' <<<"$symbols" ||
    fail "$f calls no fortified function"
done
# Installed and removed again in a root of its own, it leaves nothing behind (it has no
# configuration files), and no maintainer script runs ldconfig.
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qE 'post(inst|rm)' &&
  dpkg-deb --ctrl-tarfile "$deb" | tar -xO --wildcards './post*' | grep -q ldconfig &&
  fail "a maintainer script calls ldconfig"
mkdir -p "$root/dpkg/inst" "$root/dpkg/admin/info" "$root/dpkg/admin/updates"
: >"$root/dpkg/admin/status"
dpkg_here=(dpkg --instdir="$root/dpkg/inst" --admindir="$root/dpkg/admin" --log="$root/dpkg/log"
  --force-not-root --force-depends --force-script-chrootless)
"${dpkg_here[@]}" -i "$deb" >/dev/null 2>&1 || fail "the package does not install"
[ -x "$root/dpkg/inst/usr/bin/vemoc" ] || fail "the installed package has no vemoc"
"${dpkg_here[@]}" -r vemo >/dev/null 2>&1 || fail "the package does not remove"
left=$(cd "$root/dpkg/inst" && find . -mindepth 1)
[ -z "$left" ] || fail "apt remove leaves files of the package: $left"
"${dpkg_here[@]}" -s vemo 2>/dev/null | grep -q '^Status: .*config-files' &&
  fail "the package leaves configuration files, but has none"

# tools/run installs what the build and the editor need, and no test tool; tools/test both lists.
(
  source "$source/tools/common.sh"
  for p in "${VEMO_PACKAGES[@]}"; do
    for t in "${VEMO_TEST_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev clang-format \
             lintian chromium chromium-driver python3-selenium openbox xvfb xdotool strace; do
      [ "$p" != "$t" ] || fail "tools/run installs the test tool $p (VEMO_PACKAGES)"
    done
  done
)
grep -qx 'vemo_install' "$source/tools/run" || fail "tools/run does not install VEMO_PACKAGES alone"
grep -qx 'vemo_install --tests' "$source/tools/test" || fail "tools/test does not install the tests' packages"
# and the editor finds its modules beside itself: the map of the sample is laid out.
mkdir "$root/shots" "$root/sample"
cp "$source"/examples/* "$root/sample/"
errors=$(cd "$root/sample" && XDG_CACHE_HOME="$root/cache" XDG_STATE_HOME="$root/state" \
  XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" VEMO_SCREENSHOTS="$root/shots" \
  QT_QPA_PLATFORM=offscreen timeout 60 "$root/unpacked/usr/bin/vemo" sample.vem 2>&1 >/dev/null) ||
  fail "the packaged editor fails: $errors"
[ -f "$root/shots/frmMap.png" ] || fail "the packaged editor shows no map: $errors"
! grep -q 'module' <<<"$errors" || fail "the packaged editor cannot open its module: $errors"
echo "installed tree and package are complete"

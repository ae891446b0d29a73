#!/usr/bin/env bash
# Installs the game into a temporary prefix, moves the prefix elsewhere (so nothing may lean on the path
# it was installed to, nor on the build or source tree) and plays the built-in road with the installed
# binary from an unrelated folder, in an environment that names none of them. On the way: the build's
# own binary finds the build's files, --version names the checkout's commit, the user's settings file
# is read, and a missing font, assets folder or shipped settings file stops the game with one line.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)" source="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/staged" --component game >/dev/null
mv "$work/staged" "$work/prefix"
game="$work/prefix/bin/stackchomp"
share="$work/prefix/share/stackchomp"
mkdir -p "$work/elsewhere" "$work/home/.config/stackchomp"
cd "$work/elsewhere"
run_binary() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=/tmp \
    ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} "$@"
}
run() { run_binary "$game" "$@"; }

# The build's own binary finds the build's files the same way, and keeps its store in the XDG data
# folder named after the game.
run_binary "$build/app/stackchomp" --headless --quit-after 0.2 2>"$work/log" ||
  fail "the built game did not start: $(tail -n 5 "$work/log")"
grep -qF "Game files: settings $build/settings.toml, assets $build/assets" "$work/log" ||
  fail "the built game did not use the build's files: $(grep 'Game files' "$work/log")"
[ -f "$work/home/.local/share/stackchomp/prefs.sqlite" ] || fail "the store is not in ~/.local/share/stackchomp"

# The version names the commit the binary was built from.
version="$(run --version)"
[[ $version =~ ^stackchomp\ [0-9]+\.[0-9]+\.[0-9]+\ \(commit\ ([0-9a-f]{12}(-modified)?|unknown)\)$ ]] ||
  fail "--version printed '$version'"
if head="$(git -C "$source" rev-parse --short=12 HEAD 2>/dev/null)"; then
  [[ $version == *"commit $head"* ]] || fail "--version printed '$version', the checkout is at $head (a build older than the checkout?)"
fi

# The user's settings come from ~/.config: here they point the mediation server at a closed port, so the
# road runs on the fallback without waiting for a name lookup.
printf '[mediation]\nbase_url = "http://127.0.0.1:9/"\n' >"$work/home/.config/stackchomp/settings.toml"
if ! run --headless --fixed-step --autoplay --screenshots "$work/shots" --data-dir "$work/data" 2>"$work/log"; then
  tail -n 20 "$work/log" >&2
  fail "the installed game did not play the road"
fi
grep -qF "Game files: settings $share/settings.toml, assets $share/assets, user settings $work/home/.config/stackchomp/settings.toml" \
  "$work/log" || fail "the game did not use the installed files: $(grep 'Game files' "$work/log")"
grep -qF "127.0.0.1:9" "$work/log" || fail "the user's settings did not reach the mediation request"
if grep -E "not found|cannot open" "$work/log" >&2; then fail "the installed game misses some of its files"; fi
shots=("$work"/shots/*.png)
[ ${#shots[@]} -ge 10 ] || fail "the road wrote ${#shots[@]} screenshots"

# A broken user file stops the game with its name, like a broken --settings file.
printf '[mediation\n' >"$work/home/.config/stackchomp/settings.toml"
status=0
run --headless --quit-after 1 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -qF "$work/home/.config/stackchomp/settings.toml" "$work/err" ||
  fail "a broken user settings file gave status $status: $(cat "$work/err")"
rm "$work/home/.config/stackchomp/settings.toml"

# A missing piece stops the game at once with one line naming it and where it was looked for.
expect_missing() {
  local what="$1" where="$2" status=0
  run --headless --quit-after 1 >/dev/null 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "expected '$what', the game exited with $status"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "expected one line '$what', the game wrote: $(cat "$work/err")"
  grep -qF "$what" "$work/err" && grep -qF "$where" "$work/err" ||
    fail "expected '$what' naming $where, the game wrote: $(cat "$work/err")"
}
mv "$share/assets/fonts/DejaVuSans.ttf" "$work/font"
expect_missing "font is missing" "$share/assets/fonts/DejaVuSans.ttf"
mv "$work/font" "$share/assets/fonts/DejaVuSans.ttf"
mv "$share/assets" "$work/assets"
expect_missing "assets folder is missing" "$share/assets"
mv "$work/assets" "$share/assets"
mv "$share/settings.toml" "$work/settings.toml"
expect_missing "shipped settings are missing" "$share/settings.toml"
echo "install test: passed"

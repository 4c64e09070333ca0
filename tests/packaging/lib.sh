# shellcheck shell=bash
# Shared helpers of the packaging checks: failing, skipping, and the program's option list.

pkg_fail() {
  echo "packaging: FAIL: $*" >&2
  exit 1
}

pkg_skip() {
  echo "packaging: SKIP: $*" >&2
  exit 77
}

pkg_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || pkg_skip "$tool is not installed"
  done
}

# pkg_help_text BINARY: what the program prints for --help. A program without --help refuses it
# as an unknown option and prints its usage, which lists the same options.
pkg_help_text() {
  local text status=0
  text=$("$1" --help 2>/dev/null) || status=$?
  if [[ $status -eq 0 && -n "$text" ]]; then
    printf '%s\n' "$text"
    return
  fi
  text=$("$1" --help 2>&1 >/dev/null) || true
  grep -q 'unknown option --help' <<<"$text" ||
    pkg_fail "$1 --help neither printed help nor refused the option: $text"
  printf '%s\n' "$text" | grep -v 'unknown option'
}

# pkg_options: the options named in a help text on stdin (--long and -s), one a line, sorted.
pkg_options() {
  grep -oE '(^|[][ ,|])--?[A-Za-z][A-Za-z0-9-]*' | sed 's/^[][ ,|]*//' | sort -u
}

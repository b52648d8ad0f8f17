#!/usr/bin/env bash
# spv_cache.sh ROOT OUT DEPFILE [--freeze SPIRV-OPT VALUE FINAL] -- COMPILE-COMMAND...
# Runs one shader compile (glslc or glslangValidator writing OUT and its depfile DEPFILE) through a
# cache kept beside the compiler cache. With --freeze, the compiled module's specialisation
# constants are then fixed at VALUE ("id:value ...") and the code they leave unreachable stripped
# (dead branches, functions and instructions only), into FINAL; that module is kept too. The
# compiler cache does not know these tools, and every build tree (optimised, checked,
# thread-checked) and every fresh clone compiled each shader anew.
#
# The key is the tool and its version, the arguments (one source makes several modules by its
# defines), and the contents of every file the last compile read (its depfile), with paths below
# ROOT so that another clone or build tree hits too: a manifest per (tool, arguments, source)
# lists those files with their hashes, and a compile whose files all still hash the same takes the
# stored module. Anything else compiles, and stores what it made.
set -euo pipefail
root=$1 out=$2 dep=$3
shift 3
freeze=() final=""
if [[ ${1:-} == --freeze ]]; then
  freeze=("$2" "$3") final=$4
  shift 4
fi
[[ ${1:-} == -- ]] || { echo "spv_cache.sh: expected -- before the command" >&2; exit 2; }
shift
freeze_into() {  # FILE: OUT frozen at the --freeze value
  "${freeze[0]}" --set-spec-const-default-value "${freeze[1]}" -o "$1.spec" "$out"
  "${freeze[0]}" --freeze-spec-const --fold-spec-const-op-composite --eliminate-dead-branches \
    --eliminate-local-single-store --eliminate-dead-branches --eliminate-dead-functions \
    --eliminate-dead-code-aggressive -o "$1" "$1.spec"
  rm -f "$1.spec"
}
cache=${ZO_SPV_CACHE_DIR:-${HOME:-/nonexistent}/.cache/zo-spv-cache}
src=${*: -1}
# glslangValidator prints the path of each file it compiles: among the build's own lines that is
# noise. Everything else it says (warnings, errors) and its status pass through.
compile() {
  "$@" | { grep -vxF -- "$src" || true; }
}
if [[ ! -f $src ]] || ! mkdir -p "$cache/m" "$cache/o" 2>/dev/null; then
  compile "$@"  # nothing to key or nowhere to keep it: compile as if there were no cache
  [[ -z $final ]] || freeze_into "$final"
  exit 0
fi

norm() {  # stdin -> stdout: this compile's own paths as placeholders
  sed -e "s|$dep|@DEP@|g" -e "s|$out|@OUT@|g" -e "s|$root/|@ROOT@/|g"
}
key1=$({
  echo "zo-spv-cache 2"
  "$1" --version 2>&1 || true
  printf '%s\n' "$@" | norm
  sha256sum < "$src"
  [[ -z $final ]] || { echo "freeze ${freeze[1]}"; "${freeze[0]}" --version 2>&1 || true; }
} | sha256sum | cut -c1-64)
manifest=$cache/m/$key1  # lines of sha256sum: "hash  path", paths below ROOT relative to it

if [[ -f $manifest ]] && (cd "$root" && sha256sum --quiet --status -c "$manifest" 2>/dev/null); then
  key2=$({ echo "$key1"; cat "$manifest"; } | sha256sum | cut -c1-64)
  if [[ -f $cache/o/$key2.spv && -f $cache/o/$key2.d && ( -z $final || -f $cache/o/$key2.final.spv ) ]]; then
    tmp=$(mktemp "$out.XXXXXX")
    cp "$cache/o/$key2.spv" "$tmp" && mv -f "$tmp" "$out"
    if [[ -n $final ]]; then
      tmp=$(mktemp "$final.XXXXXX")
      cp "$cache/o/$key2.final.spv" "$tmp" && mv -f "$tmp" "$final"
    fi
    sed -e "s|@DEP@|$dep|g" -e "s|@OUT@|$out|g" -e "s|@ROOT@/|$root/|g" "$cache/o/$key2.d" > "$dep"
    touch "$manifest" "$cache/o/$key2".*  # in use: kept from the build script's monthly sweep
    exit 0
  fi
fi

compile "$@"
[[ -z $final ]] || freeze_into "$final"

# Store: the files the depfile names (the target before the colon left out), each once.
new=$(mktemp "$cache/m/.new.XXXXXX")
trap 'rm -f "$new" "$new".*' EXIT
sed -e 's/\\$//' -e 's/^[^:]*: *//' "$dep" | tr ' ' '\n' | sed -e '/^$/d' -e "s|^$root/||" | sort -u > "$new.files"
(cd "$root" && xargs -d '\n' -r sha256sum < "$new.files") > "$new" 2>/dev/null || exit 0  # a file gone already
key2=$({ echo "$key1"; cat "$new"; } | sha256sum | cut -c1-64)
kinds=(spv d)
[[ -z $final ]] || kinds+=(final.spv)
for kind in "${kinds[@]}"; do
  tmp=$(mktemp "$cache/o/.new.XXXXXX")
  case $kind in
    spv) cp "$out" "$tmp" ;;
    final.spv) cp "$final" "$tmp" ;;
    d) norm < "$dep" > "$tmp" ;;
  esac
  mv -f "$tmp" "$cache/o/$key2.$kind"
done
mv -f "$new" "$manifest"

# Sourced by the install tests after script-guard.sh, with SOURCE_DIR BUILD_DIR as the script's
# arguments: sets source_dir, build and work (a scratch folder removed at the end) and fail().
# Every install rewrites the build folder's own manifest, so the developer's own install's one is
# put back at the end.
source_dir=$1 build=$2
work=$(mktemp -d)
manifest=$build/install_manifest.txt
saved_manifest=""
if [ -e "$manifest" ]; then saved_manifest=$work/saved_manifest.txt; cp "$manifest" "$saved_manifest"; fi
install_scratch_cleanup() {
  if [ -n "$saved_manifest" ]; then cp "$saved_manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
guard_on_exit install_scratch_cleanup
fail() { echo "FAILED: $*" >&2; exit 1; }

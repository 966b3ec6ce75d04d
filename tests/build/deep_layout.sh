#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
# A package builder's layout: the source deep down, the build folder
# shallow beside it, at TOP/s/1/2/3/4/5/6/7/8/src and TOP/NAME/x, with
# TOP itself as deep below a temporary folder, WORK, so that a path
# climbing out of the build folder lands in WORK.  A copy of the files
# that git tracks in SOURCE, as they are there (a build folder inside it
# is none of them), made a source release (MANIFEST, SOURCE_DATE_EPOCH),
# is configured, built and tested there, the tests' own builds
# included, by a user who is not root (nobody, when this runs as root),
# with HOME and TMPDIR in WORK and Python free to write its byte code.
# Afterwards nothing in WORK has changed but the build folder, and
# TMPDIR is empty again.
#
#     deep_layout.sh SOURCE
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
top=$work/up/1/2/3/4/5/6/7/8/9/10
tree=$top/s/1/2/3/4/5/6/7/8/src
build=$top/NAME/x

mkdir -p "$tree" "$build" "$work/home" "$work/tmp"
git -C "$src" ls-files -z |
	while IFS= read -r -d '' f; do
		[ -e "$src/$f" ] || continue # deleted, not yet committed
		mkdir -p "$tree/$(dirname "$f")"
		cp -p "$src/$f" "$tree/$f"
	done
git -C "$src" log -1 --format=%ct >"$tree/SOURCE_DATE_EPOCH"
(cd "$tree" && { find . -type f -printf '%P\n' && echo MANIFEST; } |
	LC_ALL=C sort >MANIFEST)

as=()
if [ "$(id -u)" -eq 0 ]; then
	chown -R nobody:nogroup "$work"
	as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# What is in WORK outside the build folder: each folder, and each
# file with its size and time.
contents() {
	find "$work" -path "$build" -prune -o -type d -printf 'd %P\n' -o \
		-printf 'f %P %s %T@\n' | LC_ALL=C sort
}
before=$(contents)
"${as[@]}" env -i PATH="$PATH" HOME="$work/home" TMPDIR="$work/tmp" \
	LANG=C.UTF-8 bash -c '
	set -e
	cmake -S "$1" -B "$2" -DPELTRAX_WEB=OFF >/dev/null
	cmake --build "$2" -j4 >/dev/null
	ctest --test-dir "$2" -j4 --output-on-failure >"$2/ctest.log" ||
		{ tail -n 60 "$2/ctest.log"; exit 1; }' - "$tree" "$build"
after=$(contents)

if [ "$before" != "$after" ]; then
	echo "written outside the build folder:"
	diff <(echo "$before") <(echo "$after") || true
	exit 1
fi
echo "built and tested in $build; nothing written outside it"

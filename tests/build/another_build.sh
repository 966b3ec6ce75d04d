#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
# Builds the project again, in WORK_DIR, as a distribution would, then
# checks that the DOS images are byte for byte those of the build in
# REF_BUILD_DIR and that the host programs pass their tests:
#
#     another_build.sh KIND SOURCE_DIR REF_BUILD_DIR WORK_DIR
#
# KIND distribution: with a distribution's hardening flags in CXXFLAGS,
# CFLAGS and LDFLAGS (Debian's format checks among them) and build type
# None.  KIND clang: the host's code built by clang++, the DOS programs
# still by g++; skipped (status 77) where clang++ is not installed.
set -euo pipefail
kind=$1 src=$2 ref=$3 dir=$4

case $kind in
distribution)
	export CXXFLAGS="-O2 -g -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2 -fcf-protection -fstack-clash-protection"
	export CFLAGS="$CXXFLAGS"
	export LDFLAGS="-Wl,-z,relro -Wl,-z,now"
	args=(-DCMAKE_BUILD_TYPE=None)
	;;
clang)
	command -v clang++ >/dev/null || {
		echo "clang++ is not installed"
		exit 77
	}
	export CXX=clang++
	args=()
	;;
esac
rm -rf "$dir"
cmake -S "$src" -B "$dir" -DPELTRAX_WEB=OFF "${args[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target PELTRAX NWSIM peltrax host_tests \
	dos_tests doc_tests >/dev/null

status=0
for com in PELTRAX.COM NWSIM.COM; do
	if cmp "$ref/dos/$com" "$dir/dos/$com"; then
		echo "$com: the same bytes"
	else
		status=1
	fi
done
for t in host_tests dos_tests doc_tests; do
	"$dir/tests/$t" --gtest_brief=1 || status=1
done
rm -rf "$dir"
exit $status

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the project again as a distribution would, with its hardening
# flags in CXXFLAGS, CFLAGS and LDFLAGS (Debian's format checks among
# them) and build type None, then checks that the DOS images are byte
# for byte those of the build in REF and that the host programs pass
# their tests.
#
#     distribution_flags.sh SOURCE_DIR REF_BUILD_DIR WORK_DIR
set -euo pipefail
src=$1 ref=$2 dir=$3

export CXXFLAGS="-O2 -g -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2 -fcf-protection -fstack-clash-protection"
export CFLAGS="$CXXFLAGS"
export LDFLAGS="-Wl,-z,relro -Wl,-z,now"
rm -rf "$dir"
cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=None -DPELTRAX_WEB=OFF >/dev/null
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

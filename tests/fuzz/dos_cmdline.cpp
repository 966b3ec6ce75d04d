/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* PELTRAX.COM in the emulated CPU against the model: a script sets up
 * the workstation, then the rest is the command tail, as DOS passes it
 * (its first 127 bytes, up to a CR).  The run must end cleanly within
 * its budget and show what its arguments make it show, and the host
 * program, given the arguments DOS start-up makes of the tail, what
 * they make it show. */
#include "../emu.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Script s = read_script(data, size);

	sim_default_workstation();
	for (const Op &op : s.ops)
		apply(op);
	std::vector<uint8_t> start = model_state();
	std::vector<std::string> args = dos_arguments(s.rest);
	Expected e = expected_peltrax(args, false);

	sim_clear_log();
	EmuRun run = run_dos(s.rest);
	FUZZ_EXPECT_EQ(run.fault, std::string(), "PELTRAX.COM's fault");
	FUZZ_EXPECT(run.exited, "PELTRAX.COM ends through function 4Ch");
	FUZZ_EXPECT_EQ((long long)run.writes_outside, 0,
		       "writes outside PELTRAX.COM's segment");
	FUZZ_EXPECT(run.image_intact, "PELTRAX.COM's image unchanged");
	FUZZ_EXPECT(run.instructions < 10000, "PELTRAX.COM's instructions");
	FUZZ_EXPECT_EQ(run.out, crlf(e.out), "what PELTRAX.COM wrote");
	FUZZ_EXPECT_EQ(run.status, e.status, "PELTRAX.COM's exit status");
	FUZZ_EXPECT_EQ(logged_requests(), e.requests,
		       "what PELTRAX.COM asked the shell");
	FUZZ_EXPECT_EQ(model_state(), e.state, "the workstation after");

	set_model_state(start);
	check_host_peltrax(args);
	return 0;
}

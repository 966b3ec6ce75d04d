/* The whole program on the host, case by case from the shared table. */
#include <gtest/gtest.h>

#include "harness.h"

class HostRun : public testing::TestWithParam<Case>
{
};

TEST_P(HostRun, ShowsExactResult)
{
	const Case &c = GetParam();
	Observed o = run_host(c.args, c.setup);
	EXPECT_EQ(o.out, c.out);
	EXPECT_EQ(o.status, c.status);
	EXPECT_EQ(o.requests, c.requests);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostRun, testing::ValuesIn(CASES),
			 [](const testing::TestParamInfo<Case> &i) {
				 return std::string(i.param.name);
			 });

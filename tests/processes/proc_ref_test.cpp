/*
 * Checks when a ProcRef, a saved identity of one process, still names the process now found on its
 * pid. The identity holds pid, owner uid, start time, whether that start is exact or only a bound,
 * and the tick it was listed at. Its colon-separated text form must round-trip, and anything
 * malformed must be refused.
 */
#include "processes/proc_ref_text.h"
#include "processes/proc_sample.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

TEST(ProcRef, MatchesOnlyTheProcessItWasListedAs)
{
    // Listed at tick 500 with start time 400, owner 1000.
    const ProcRef exact{42, 1000, 400, true, "x", 500};
    const ProcRef bound{42, 1000, 499, false, "x", 500}; // the process-status tool's listing
    // Refs below are built in the order pid, uid, start, startExact, name, seen. start and owner
    // are what the running process reports.
    struct Case {
        const char* what;
        ProcRef ref;
        std::uint64_t start;
        std::uint32_t owner;
        bool same;
    } cases[] = {
        {"the same process", exact, 400, 1000, true},
        {"a newer process on the pid", exact, 401, 1000, false},
        {"an older start time", exact, 399, 1000, false},
        {"another owner", exact, 400, 0, false},
        {"a reuse in the tick the listing began", {42, 1000, 500, true, "x", 500}, 500, 1000, false},
        {"no listing time", {42, 1000, 400, true, "x", 0}, 400, 1000, false},
        {"no start time", {42, 1000, 0, true, "x", 500}, 0, 1000, false},
        {"bound: started before the listing", bound, 120, 1000, true},
        {"bound: started in the listing's tick", bound, 500, 1000, false},
        {"bound: started after it", bound, 501, 1000, false},
    };
    // An exact ref needs an equal start and owner, a nonzero start and listing time, and a start
    // before the listing's tick, so start 500 listed at 500 fails. A bound ref accepts 120 but
    // neither 500 nor 501.
    for (const auto& c : cases)
        EXPECT_EQ(c.ref.matches(c.start, c.owner), c.same) << c.what;
}

TEST(ProcRefText, RoundTripsAndRejectsAnythingElse)
{
    const ProcRef exact{4242, 0, 123456, true, "ignored", 130000};
    EXPECT_EQ(procRefText(exact), "4242:0:123456:130000:exact");
    const ProcRef bound{7, 1000, 99, false, "", 100};
    EXPECT_EQ(procRefText(bound), "7:1000:99:100:bound");
    for (const ProcRef& r : {exact, bound}) {
        auto back = parseProcRefText(procRefText(r));
        ASSERT_TRUE(back);
        EXPECT_EQ(std::tie(back->pid, back->uid, back->start, back->seen, back->startExact),
                  std::tie(r.pid, r.uid, r.start, r.seen, r.startExact));
        EXPECT_TRUE(back->name.empty()); // identity only, never a name
    }
    // Refused: missing or empty fields, trailing text or newline, signs, a leading space, hex, and
    // values past 2147483647 for pid, 4294967295 for uid or 64 bits for start.
    for (const char* bad : {"", "4242", "4242:0:1:2", "4242:0:1:2:", "4242:0:1:2:exactly", "-5:0:1:2:exact",
                            "+5:0:1:2:exact", "5:-1:1:2:exact", "5:0:1:2:exact:", "5::1:2:exact", " 5:0:1:2:exact",
                            "2147483648:0:1:2:exact", "5:4294967296:1:2:exact", "5:0:18446744073709551616:2:exact",
                            "5:0:0x1:2:exact", "5:0:1:2:exact\n"})
        EXPECT_FALSE(parseProcRefText(bad)) << bad;
}

} // namespace
} // namespace tarvolo

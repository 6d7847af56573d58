// Tests of the memory a recording's programs need: the estimate of a pass, a cap below the first
// order, why runs ended at their memory end before the first order, and whether copies fit the
// room with the words of a refusal.
#include "results/recording/memory_need.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace plimbench::results {
namespace {

// Checks pure functions from figures in to figures or sentences out, so no test here allocates a
// pass or sets a real limit. The estimate for an order is the base: the cap check compares a cap
// with it, and the reason for a memory end gives the cap check's sentence when the cap is too low.
// The check of several copies stands apart, taking the need of one copy as an argument and handing
// its result on to the refusal's wording.
constexpr std::uint64_t KiB = std::uint64_t{1} << 10U;
constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30U;

TEST(MemoryNeedEstimate, DoublesPerOrderFromTheMeasuredPeakAboveTwoSlabs) {
  // About 0.22 GB at order 22, as measured; the first two slabs, of 64 KiB, at small orders.
  EXPECT_GT(memoryNeedEstimate(22), 210 * MiB);
  EXPECT_LT(memoryNeedEstimate(22), 212 * MiB);
  for (const std::int32_t order : {22, 23, 27, 40}) {
    EXPECT_EQ(memoryNeedEstimate(order + 1), 2 * memoryNeedEstimate(order)) << "order " << order;
  }
  // Below 22 the same doubling must hold exactly, with no rounding lost: order 19 is three
  // halvings down, an eighth of about 211 MiB, or some 26 MiB.
  EXPECT_EQ(memoryNeedEstimate(21) * 2, memoryNeedEstimate(22));
  EXPECT_EQ(memoryNeedEstimate(19) * 8, memoryNeedEstimate(22));
  // Twelve halvings from order 22 would leave about 53 KiB at order 10, less than two slabs of 64
  // KiB, so the floor of 128 KiB applies. Negative orders get the floor too.
  for (const std::int32_t order : {-5, 2, 10}) EXPECT_EQ(memoryNeedEstimate(order), 128 * KiB) << "order " << order;
  // No wrap-around for orders beyond any machine.
  EXPECT_GE(memoryNeedEstimate(1000), memoryNeedEstimate(56));
}

TEST(CapBelowFirstOrder, GivesTheNeedAndTheCapWhereTheCapIsBelow) {
  EXPECT_EQ(capBelowFirstOrder(64 * MiB, 22), "the first order, 22, needs about 211 MiB; the cap is 64 MiB");
  // An empty result means the cap is no obstacle; the estimate lies just under 212 MiB.
  EXPECT_FALSE(capBelowFirstOrder(212 * MiB, 22));
  EXPECT_EQ(capBelowFirstOrder(64 * KiB, 10), "the first order, 10, needs about 128 KiB; the cap is 64 KiB");
  // A cap of exactly the need is not below it; a byte less is.
  for (const std::int32_t order : {10, 22, 25}) {
    // Taken from the estimate itself, since the boundary is tested to the byte and the messages
    // show only rounded figures. Order 10 tests it on the floor, 22 and 25 on the doubling.
    const std::uint64_t need = memoryNeedEstimate(order);
    EXPECT_FALSE(capBelowFirstOrder(need, order)) << "order " << order << ", a cap of the need";
    EXPECT_TRUE(capBelowFirstOrder(need - 1, order)) << "order " << order << ", a cap a byte below";
  }
}

TEST(MemoryEndReason, NamesTheTightestLimitThatTheRecorderSaw) {
  // Shared by every expected sentence but the first, where the cap cannot hold even the first
  // order and the cap check's own words are given instead.
  const std::string none = "none finished the first order, 22, ";
  struct Case {
    const char* name;
    std::optional<std::uint64_t> cap;
    MemoryLimits limits;
    std::string said;
  };
  // Limits are listed as address space, cgroup, then machine; an empty one was not seen and cannot
  // be the tightest. The cap is mentioned after another limit only if one was set. A limit need
  // not be below the estimate to be named: 512 MiB is reported although order 22 needs about 211
  // MiB.
  const Case cases[] = {
      {"the cap below the first order's need", 64 * MiB, {GiB, GiB, GiB},
       "the first order, 22, needs about 211 MiB; the cap is 64 MiB"},
      {"the cap the tightest", 2 * GiB, {std::nullopt, std::nullopt, 8 * GiB}, none + "under the cap of 2 GiB"},
      {"the host's address-space limit below the cap", 2 * GiB, {GiB, std::nullopt, 8 * GiB},
       none + "under the address-space limit (RLIMIT_AS) of 1 GiB that plimbench-record runs under, below the cap of 2 GiB"},
      {"the address-space limit without a cap", std::nullopt, {512 * MiB, std::nullopt, 8 * GiB},
       none + "under the address-space limit (RLIMIT_AS) of 512 MiB that plimbench-record runs under"},
      {"a container's limit", std::nullopt, {std::nullopt, 150 * MiB, 8 * GiB},
       none + "under the memory limit of the cgroup that plimbench-record runs in (a container's or a service's), "
              "which leaves 150 MiB"},
      {"the machine's memory", 4 * GiB, {std::nullopt, std::nullopt, 100 * MiB},
       none + "with the machine's available memory, which leaves 100 MiB after the program's margin, below the cap of 4 GiB"},
      {"a tie goes to the cap", GiB, {GiB, std::nullopt, std::nullopt}, none + "under the cap of 1 GiB"},
      {"nothing seen", std::nullopt, {}, none + "and no limit on its memory was seen"},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(memoryEndReason(22, entry.cap, entry.limits), entry.said) << entry.name;
  }
}

TEST(CopiesFit, TheSumOfTheCopiesNeedsAgainstTheRoom) {
  struct Case {
    const char* name;
    std::int32_t copies;
    std::uint64_t need;
    // Empty means nothing limits the memory, so any sum fits; 0 means no room, so even one copy is
    // refused.
    std::optional<std::uint64_t> room;
    std::uint64_t needed;
    bool fits;
  };
  // In the last case four times UINT64_MAX / 2 would wrap to UINT64_MAX - 3, which is below the
  // room of UINT64_MAX - 1 and would pass as fitting. Held at UINT64_MAX, the sum is refused.
  const Case cases[] = {
      {"one copy, room to spare", 1, 211 * MiB, 20 * GiB, 211 * MiB, true},
      {"two copies exactly filling the room", 2, 400 * MiB, 800 * MiB, 800 * MiB, true},
      {"three copies, a byte short", 3, 100 * MiB, 300 * MiB - 1, 300 * MiB, false},
      {"nothing limits the memory", 64, 4 * GiB, std::nullopt, 256 * GiB, true},
      {"no room left at all", 1, 64 * MiB, 0, 64 * MiB, false},
      {"a sum past 64 bits is held at the top, not wrapped", 4, UINT64_MAX / 2, UINT64_MAX - 1, UINT64_MAX, false},
  };
  for (const Case& c : cases) {
    const CopiesFit fit = copiesFit(c.copies, c.need, c.room);
    EXPECT_EQ(fit.needed, c.needed) << c.name;
    EXPECT_EQ(fit.fits(), c.fits) << c.name;
    // The room is carried in the result because the refusal quotes it.
    EXPECT_EQ(fit.room, c.room) << c.name;
  }
}

TEST(CopiesFit, ARefusalGivesTheFigures) {
  EXPECT_EQ(copiesRefusal(copiesFit(3, 211 * MiB, 400 * MiB), 22),
            "3 copies of the first order, 22, need about 633 MiB together (211 MiB each); the memory available and "
            "any limit of a cgroup or job leave 400 MiB after their margins: run fewer copies, or free memory");
  // Sizes that are not whole are given with a decimal: 8 copies of 1.5 GiB make 12 GiB against
  // 10.5 GiB. Only the start is compared, as the case above fixes the full sentence.
  EXPECT_TRUE(copiesRefusal(copiesFit(8, 3 * GiB / 2, 10 * GiB + GiB / 2), 24)
                  .starts_with("8 copies of the first order, 24, need about 12 GiB together (1.5 GiB each); the "
                               "memory available and any limit of a cgroup or job leave 10.5 GiB after"));
}

}  // namespace
}  // namespace plimbench::results

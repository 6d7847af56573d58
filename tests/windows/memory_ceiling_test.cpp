// Tests of the memory ceiling's Windows half: the figures it reads from the system, the room it
// finds now, and the ceiling the process keeps itself. A ceiling once installed is never raised,
// so these tests run in the order written, from the most generous limit to the strictest.
#include "platform/memory_ceiling.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include <windows.h>

namespace plimbench::platform {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;

// The last block touched, where no optimiser can see that its bytes are never read.
unsigned char* volatile lastTouched = nullptr;

// A block of memory, written to throughout: Wine, unlike Windows, counts a page against the
// process's commit only once it has been touched.
class TouchedBlock {
 public:
  explicit TouchedBlock(std::uint64_t bytes) : bytes_(new unsigned char[bytes]) {
    lastTouched = bytes_.get();
    std::memset(bytes_.get(), 1, bytes);
  }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
};

TEST(MemoryCeiling, ReadsPlausibleFiguresFromThisMachine) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  ASSERT_NE(GlobalMemoryStatusEx(&status), 0);
  const std::optional<std::uint64_t> available = availableMemory();
  ASSERT_TRUE(available.has_value());
  EXPECT_GT(*available, 0U);
  EXPECT_LE(*available, status.ullTotalPhys);

  const PLIM_usage before = memoryInUse();
  EXPECT_GT(before.addressSpace, 0U);
  EXPECT_GT(before.resident, 0U);
  {
    const TouchedBlock block(64 * MiB);
    const PLIM_usage holding = memoryInUse();
    EXPECT_GE(holding.addressSpace, before.addressSpace + 64 * MiB)
        << "the commit charge missed the block";
    EXPECT_GE(holding.resident, before.resident + 64 * MiB) << "the working set missed the block";
  }
  EXPECT_LT(memoryInUse().addressSpace, before.addressSpace + 16 * MiB)
      << "the freed block still counts";
}

// The limit of a job the process runs in, set through the job's own handle while the program
// finds its job on its own.
class JobLimit {
 public:
  JobLimit() : job_(CreateJobObjectW(nullptr, nullptr)) {
    EXPECT_NE(job_, nullptr);
    EXPECT_NE(AssignProcessToJobObject(job_, GetCurrentProcess()), 0) << "not put into a job";
  }
  ~JobLimit() {
    set(0, 0);
    CloseHandle(job_);
  }
  JobLimit(const JobLimit&) = delete;
  JobLimit& operator=(const JobLimit&) = delete;

  void set(DWORD flags, std::uint64_t bytes) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
    limit.BasicLimitInformation.LimitFlags = flags;
    limit.ProcessMemoryLimit = static_cast<SIZE_T>(bytes);
    limit.JobMemoryLimit = static_cast<SIZE_T>(bytes);
    EXPECT_NE(
        SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limit, sizeof limit), 0)
        << "job limit not set";
  }

  // Whether the job reports back the limit flags last set; Wine accepts them and keeps none.
  bool keeps(DWORD flags) const {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
    return QueryInformationJobObject(job_, JobObjectExtendedLimitInformation, &limit, sizeof limit,
                                     nullptr) != 0 &&
           (limit.BasicLimitInformation.LimitFlags & flags) == flags;
  }

 private:
  HANDLE job_;
};

TEST(MemoryCeiling, AJobsMemoryLimitBoundsWhatIsAllowed) {
  struct Case {
    const char* name;
    DWORD flags;
  };
  const Case cases[] = {
      {"a limit on each process of the job", JOB_OBJECT_LIMIT_PROCESS_MEMORY},
      {"a limit on the whole job", JOB_OBJECT_LIMIT_JOB_MEMORY},
  };
  JobLimit job;
  ASSERT_TRUE(memoryAllows(512 * MiB)) << "refused before any limit";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some 250 MiB of room after the limit's own margin, an eighth of it.
    job.set(c.flags, memoryInUse().addressSpace + 288 * MiB);
    if (!job.keeps(c.flags)) GTEST_SKIP() << "this system keeps no memory limit of a job (Wine)";
    EXPECT_TRUE(memoryAllows(64 * MiB));
    EXPECT_FALSE(memoryAllows(512 * MiB));
    {
      // Memory taken since counts against the limit.
      const TouchedBlock block(224 * MiB);
      EXPECT_FALSE(memoryAllows(64 * MiB));
    }
    EXPECT_TRUE(memoryAllows(64 * MiB));
  }
  job.set(0, 0);
  EXPECT_TRUE(memoryAllows(512 * MiB)) << "a lifted limit still counts";
}

TEST(MemoryRoomNow, IsAPlausibleFigureOnThisMachine) {
  const std::optional<std::uint64_t> available = availableMemory();
  ASSERT_TRUE(available.has_value());
  const std::optional<std::uint64_t> room = memoryRoomNow();
  ASSERT_TRUE(room.has_value()) << "the available memory alone sets a limit";
  EXPECT_GT(*room, 0U);
  EXPECT_LE(*room, *available);
  EXPECT_TRUE(memoryAllows(0));
  EXPECT_FALSE(memoryAllows(*available + 1)) << "more than the machine has is never allowed";
}

TEST(MemoryCeiling, RefusesWhatWouldCrossTheCeiling) {
  // After the 256 MiB margin, 512 MiB reported available leave 256 MiB of room.
  installMemoryCeiling(512 * MiB);
  EXPECT_TRUE(memoryAllows(64 * MiB));
  EXPECT_FALSE(memoryAllows(512 * MiB));
  {
    // Memory taken since the start counts against the ceiling.
    const TouchedBlock block(224 * MiB);
    EXPECT_FALSE(memoryAllows(64 * MiB));
  }
  EXPECT_TRUE(memoryAllows(64 * MiB));

  // A later, smaller figure lowers the ceiling; less than the margin leaves no room at all.
  installMemoryCeiling(128 * MiB);
  EXPECT_FALSE(memoryAllows(1 * MiB));
  // A larger one never raises it again.
  installMemoryCeiling(512 * MiB);
  EXPECT_FALSE(memoryAllows(1 * MiB));
}

TEST(MemoryRoomNow, KeepsTheMachinesMarginAsFixedAtStart) {
  // A start with twice the machine's memory available fixes a margin larger than all the memory
  // there is: however much is available now, the machine leaves no room. (Last of the last
  // suite: the margin is never lowered again.)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  ASSERT_NE(GlobalMemoryStatusEx(&status), 0);
  installMemoryCeiling(16 * status.ullTotalPhys);
  EXPECT_EQ(memoryRoomNow(), std::optional<std::uint64_t>(0));
}

}  // namespace
}  // namespace plimbench::platform

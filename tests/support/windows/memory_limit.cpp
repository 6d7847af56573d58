// A limit on the memory of the test process: a memory limit on a job it runs in.
#include "tests/support/memory_limit.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include "platform/memory_ceiling.hpp"

namespace plimbench::testing {
namespace {

// A process cannot leave a job, so every limit of the test process uses the same one.
HANDLE testJob() {
  static const HANDLE job = [] {
    const HANDLE made = CreateJobObjectW(nullptr, nullptr);
    EXPECT_NE(made, nullptr) << "no job object";
    EXPECT_NE(AssignProcessToJobObject(made, GetCurrentProcess()), 0) << "not put into the job";
    return made;
  }();
  return job;
}

bool setProcessLimit(DWORD flags, std::uint64_t bytes) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
  limit.BasicLimitInformation.LimitFlags = flags;
  limit.ProcessMemoryLimit = static_cast<SIZE_T>(bytes);
  return SetInformationJobObject(testJob(), JobObjectExtendedLimitInformation, &limit,
                                 sizeof limit) != 0;
}

}  // namespace

MemoryLimit::MemoryLimit(std::uint64_t extraBytes) {
  EXPECT_TRUE(setProcessLimit(JOB_OBJECT_LIMIT_PROCESS_MEMORY,
                              platform::memoryInUse().addressSpace + extraBytes))
      << "job memory limit not set";
}

bool MemoryLimit::limitsAct() {
  // Wine accepts a job's memory limit and keeps nothing of it; Windows reads it back.
  constexpr std::uint64_t generous = std::uint64_t{1} << 46U;
  if (!setProcessLimit(JOB_OBJECT_LIMIT_PROCESS_MEMORY, generous)) return false;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION readBack{};
  const bool kept =
      QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &readBack,
                                sizeof readBack, nullptr) != 0 &&
      (readBack.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0;
  setProcessLimit(0, 0);
  return kept;
}

MemoryLimit::~MemoryLimit() {
  setProcessLimit(0, 0);
}

}  // namespace plimbench::testing

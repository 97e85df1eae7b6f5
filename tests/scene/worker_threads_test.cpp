// The pool's threads are all started by StartWorkerThreads, before any work needs them.
#include "scene/worker_threads.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <filesystem>

namespace lumivex {
namespace {

int ThreadsOfThisProcess() {
  int threads = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++threads;
  }
  return threads;
}

TEST(StartWorkerThreads, StartsEveryThreadThePoolMayRun) {
  if (!std::filesystem::exists("/proc/self/task")) GTEST_SKIP() << "no /proc to count threads";
  StartWorkerThreads();
  StartWorkerThreads();  // a second call starts no more
  // The caller's thread and one worker per further slot of the pool, at least.
  EXPECT_GE(ThreadsOfThisProcess(), tbb::this_task_arena::max_concurrency());
}

}  // namespace
}  // namespace lumivex

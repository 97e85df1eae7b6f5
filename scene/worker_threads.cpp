#include "scene/worker_threads.h"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace lumivex {

void StartWorkerThreads() {
  const int threads = tbb::this_task_arena::max_concurrency();
  if (threads <= 1) return;
  std::atomic<int> begun{0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  try {
    // One index per task: each holds its thread until every task has one, so no thread takes
    // two and every worker is woken.
    tbb::parallel_for(
        0, threads,
        [&](int) {
          begun.fetch_add(1, std::memory_order_relaxed);
          while (begun.load(std::memory_order_relaxed) < threads &&
                 std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
          }
        },
        tbb::simple_partitioner());
  } catch (...) {
    // A pool that could not grow works with the threads it has.
  }
}

}  // namespace lumivex

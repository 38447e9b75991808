/*
 * Tests the order, dropping, stopping and idle callback of Worker with real threads. A Gate posted
 * first blocks a thread, so that the tests can queue work behind it and then let it go. Results
 * are read after WaitIdle or after polling an atomic counter with a time limit, so a failure ends
 * the test rather than hanging it.
 */
#include "workers/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

namespace vemo {
namespace {

// A task that keeps its thread until opened, as a read on a disk that hangs would.
struct Gate {
  std::promise<void> open;
  // Must stay below open, since members are initialised in the order of declaration.
  std::shared_future<void> opened = open.get_future().share();
  Worker::Task Task() {
    // The task holds its own copy of the shared future, so it does not depend on the Gate staying
    // alive.
    return [opened = opened] { opened.wait(); };
  }
};

TEST(Worker, TasksRunInOrderAndOnlyTheNewestJobWaitingRuns) {
  Worker worker("test-worker");
  Gate gate;
  std::mutex mutex;
  std::vector<int> ran;
  worker.Post(gate.Task());
  for (int i = 0; i < 3; ++i)
    worker.Post([&, i] {
      std::lock_guard lock(mutex);
      ran.push_back(i);
    });
  std::uint64_t last = 0;
  for (int i = 10; i < 13; ++i) {
    // i is captured by value because the job runs after the loop has moved on.
    const std::uint64_t number = worker.Request([&, i](std::uint64_t) -> Worker::Deliver {
      std::lock_guard lock(mutex);
      ran.push_back(i);
      return [&] { ran.push_back(-1); };  // after the job counts as done
    });
    // Numbers start above 0 and rise even for requests that a newer one replaces.
    EXPECT_GT(number, last);
    last = number;
  }
  EXPECT_FALSE(worker.WaitIdle(50)) << "the gate still holds the thread";
  gate.open.set_value();
  ASSERT_TRUE(worker.WaitIdle(10000));
  // Posted tasks all run; of the requests 10, 11 and 12 the last replaces the others, and its
  // delivery adds -1 before the worker counts as idle.
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 12, -1}));
  EXPECT_EQ(worker.DoneForTesting(), 1);
}

TEST(Worker, DropAndStopLeaveWhatWaits) {
  Worker worker("test-worker");
  Gate gate;
  std::atomic<int> ran{0};
  worker.Post(gate.Task());
  worker.Post([&] { ++ran; });
  // The count comes out as 1 whether or not the thread has already taken the gate's task by now.
  worker.Drop();
  worker.Post([&] { ++ran; });
  gate.open.set_value();
  ASSERT_TRUE(worker.WaitIdle(10000));
  EXPECT_EQ(ran.load(), 1) << "only the task posted after the drop";
  EXPECT_TRUE(worker.Stop(10000));
  worker.Post([&] { ++ran; });
  EXPECT_TRUE(worker.WaitIdle(0)) << "a stopped worker takes nothing";
  EXPECT_EQ(ran.load(), 1);
}

// ended and gate are declared before the worker because the thread left behind uses them after the
// worker is gone.
TEST(Worker, AThreadThatHangsIsLeftAtStopAndTheOthersEnd) {
  std::atomic<int> ended{0};
  Gate gate;
  auto worker = std::make_unique<Worker>(
      "test-worker", Worker::Options{.threads = 2, .at_end = [&ended] { ++ended; }});
  worker->Post(gate.Task());
  // Both threads are up once a second task runs beside the hung one.
  std::promise<void> second;
  worker->Post([&second] { second.set_value(); });
  ASSERT_EQ(second.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto start = std::chrono::steady_clock::now();
  // The hung thread cannot end within 100 ms, so Stop gives up and reports false.
  EXPECT_FALSE(worker->Stop(100));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  worker.reset();  // the thread left keeps what it uses
  for (int i = 0; i < 1000 && ended.load() < 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ended.load(), 1) << "the thread that was free ends";
  gate.open.set_value();
  for (int i = 0; i < 1000 && ended.load() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // at_end runs once for each thread. Waiting for the second call also keeps ended alive until
  // that thread has used it.
  EXPECT_EQ(ended.load(), 2) << "the thread left ends once it is let go";
}

TEST(Worker, AtIdleRunsOnceAfterEachBurst) {
  std::atomic<int> idle{0};
  Worker worker("test-worker", {.at_idle = [&idle] { ++idle; }, .idle_ms = 20});
  // Five times idle_ms, long enough for a wrong early call to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(idle.load(), 0) << "nothing was done yet";
  for (int burst = 1; burst <= 2; ++burst) {
    for (int i = 0; i < 5; ++i) worker.Post([] {});
    ASSERT_TRUE(worker.WaitIdle(10000));
    for (int i = 0; i < 1000 && idle.load() < burst; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Leaves time for a surplus second call, which the exact comparison would then catch.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(idle.load(), burst);
  }
}

}  // namespace
}  // namespace vemo

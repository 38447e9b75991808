// One worker thread for work that follows the model: what is asked for while a job runs waits,
// and only the newest job waiting runs next, so that a burst of edits costs one job after the one
// running, however long the burst.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vemo {

// Makes the calling thread one that never takes the processor from another when it wakes up, so
// that waking a worker does not stop the user-interface thread in the middle of an event.
void MakeThreadYield();

class NewestWorker {
 public:
  // The job of request `number`, run on the worker. What it returns (it may be empty) is run once
  // the job counts as done: it hands the result on.
  using Deliver = std::function<void()>;
  using Job = std::function<Deliver(std::uint64_t number)>;

  // name: the thread's, for whoever looks at the threads (at most 15 characters).
  explicit NewestWorker(const char* name);
  // Waits for the job that runs now; those waiting are dropped.
  ~NewestWorker();
  NewestWorker(const NewestWorker&) = delete;
  NewestWorker& operator=(const NewestWorker&) = delete;

  // Runs job after the one that runs now, in place of any job still waiting. Returns its number,
  // higher than that of every request before.
  std::uint64_t Request(Job job);
  // Runs chore on the worker before the next job; chores are never dropped. For freeing what
  // would keep the user-interface thread: the chore's captures go with it. An idle worker is
  // woken for it only when `wake`; else it waits for the next job.
  void Chore(std::function<void()> chore, bool wake = true);

  // Test seams: a held worker takes up the next job waiting and holds it until released, as a
  // long job would; the jobs taken up and those done.
  void HoldForTesting(bool held);
  int StartedForTesting() const;
  int DoneForTesting() const;

 private:
  void Work(const char* name);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::pair<std::uint64_t, Job>> waiting_;
  std::vector<std::function<void()>> chores_;
  std::uint64_t last_number_ = 0;
  bool held_ = false, stopping_ = false;
  int started_ = 0, done_ = 0;
  std::thread thread_;
};

}  // namespace vemo

// The one way to work off the user-interface thread: a few threads of the worker's own that run
// tasks in the order they are posted and, one at a time, the newest job asked for. What follows
// the model asks for jobs: what is asked for while a job runs waits, and only the newest job
// waiting runs next, so that a burst of edits costs one job after the one running, however long
// the burst. What must all be done (a file written, a sound loaded) is posted as tasks. No Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vemo {

// Makes the calling thread one that never takes the processor from another when it wakes up, so
// that waking a worker does not stop the user-interface thread in the middle of an event.
void MakeThreadYield();

class Worker {
 public:
  using Task = std::function<void()>;
  // The job of request `number`, run on the worker. What it returns (it may be empty) is run once
  // the job counts as done: it hands the result on.
  using Deliver = std::function<void()>;
  using Job = std::function<Deliver(std::uint64_t number)>;

  struct Options {
    int threads = 1;
    // The threads made to yield (MakeThreadYield); false for one whose latency is heard.
    bool yield = true;
    // Run on each thread as it ends, after its last task: frees what a library keeps per thread.
    Task at_end = nullptr;
    // Run on a thread once it has found nothing to do for idle_ms: frees what it keeps between
    // tasks (a decoding buffer) once a burst of work is over.
    Task at_idle = nullptr;
    int idle_ms = 2000;
  };

  // name: the threads', for whoever looks at them (at most 15 characters).
  explicit Worker(const char* name);
  Worker(const char* name, Options options);
  // Stop(-1) unless stopped before.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Runs task after those posted before; tasks are never dropped but by Drop and Stop, and run
  // before the next job. An idle worker is woken for it only when `wake`; else it waits for the
  // next task or job (for freeing what would keep the user-interface thread: the captures go
  // with the task).
  void Post(Task task, bool wake = true);
  // Runs job after the one that runs now, in place of any job still waiting. Returns its number,
  // higher than that of every request before.
  std::uint64_t Request(Job job);
  // Drops the tasks and the job not yet started; their captures are freed on the calling thread.
  void Drop();
  // Waits up to `ms` (for ever when negative) until nothing runs or waits; false on time-out.
  bool WaitIdle(int ms);
  // Drops what waits and ends the threads, waiting up to `ms` (for ever when negative) for what
  // runs now; a thread still running then is left to end with the process (it keeps what it
  // uses). Returns whether every thread ended. Nothing is run after.
  bool Stop(int ms);

  // Test seams: a held worker takes up the next job waiting and holds it until released, as a
  // long job would; the jobs taken up and those done.
  void HoldForTesting(bool held);
  int StartedForTesting() const;
  int DoneForTesting() const;

 private:
  struct State;
  static void Work(std::shared_ptr<State> state, const char* name, bool yield);

  std::shared_ptr<State> state_;
  std::vector<std::thread> threads_;
};

}  // namespace vemo

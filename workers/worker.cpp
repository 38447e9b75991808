/*
 * Worker threads share one mutex-guarded State that holds a queue of tasks and a single slot for
 * the newest job. Post and Request fill these and signal the condition variable; the loop in Work
 * takes one item at a time, runs it with the lock released, then signals again so that WaitIdle
 * and Stop can recheck their conditions. Stop sets a flag that refuses further work and ends the
 * loops.
 */
#include "workers/worker.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace vemo {

void MakeThreadYield() {
  // A batch thread is scheduled as any other, but is not run in place of the thread that woke
  // it; failing that, it stays as it was.
  sched_param param{};
  sched_setscheduler(0, SCHED_BATCH, &param);
}

// Shared with the threads, so that one left running at Stop still has it.
struct Worker::State {
  mutable std::mutex mutex;
  // Worker threads and callers of WaitIdle and Stop all sleep on this one variable with different
  // conditions, hence notify_all: notify_one could wake a sleeper that has no use for the signal.
  std::condition_variable wake;
  std::deque<Task> tasks;
  std::optional<std::pair<std::uint64_t, Job>> waiting;
  Task at_end, at_idle;
  int idle_ms = 0;
  std::uint64_t last_number = 0;
  bool job_running = false, held = false, stopping = false;
  int busy = 0, running = 0, started = 0, done = 0;
};

Worker::Worker(const char* name) : Worker(name, Options{}) {}

Worker::Worker(const char* name, Options options) : state_(std::make_shared<State>()) {
  state_->at_end = std::move(options.at_end);
  state_->at_idle = std::move(options.at_idle);
  state_->idle_ms = options.idle_ms;
  // Set before the first thread starts and lowered only as threads end after Stop, so the loop
  // below can read it without the lock. Zero or negative counts give one thread.
  state_->running = std::max(options.threads, 1);
  for (int i = 0; i < state_->running; ++i)
    threads_.emplace_back(Work, state_, name, options.yield);
}

Worker::~Worker() { Stop(-1); }

void Worker::Post(Task task, bool wake) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return;
    state_->tasks.push_back(std::move(task));
  }
  if (wake) state_->wake.notify_all();
}

std::uint64_t Worker::Request(Job job) {
  std::uint64_t number;
  std::optional<std::pair<std::uint64_t, Job>> dropped;
  {
    std::lock_guard lock(state_->mutex);
    number = ++state_->last_number;
    if (state_->stopping) return number;
    // If job 1 is running and 2 then 3 are requested, 3 replaces 2 here: jobs 1 and 3 run, and
    // number 2 is never passed to a job.
    dropped = std::exchange(state_->waiting, std::make_pair(number, std::move(job)));
  }
  state_->wake.notify_all();
  // What the dropped job holds is freed on the worker, with the tasks.
  if (dropped) Post([dropped = std::make_shared<Job>(std::move(dropped->second))] {});
  return number;
}

void Worker::Drop() {
  // Declared outside the locked block, so the captures are destroyed after the mutex is released
  // and their destructors cannot block the workers.
  std::deque<Task> tasks;
  std::optional<std::pair<std::uint64_t, Job>> waiting;
  {
    std::lock_guard lock(state_->mutex);
    tasks.swap(state_->tasks);
    waiting.swap(state_->waiting);
  }
  state_->wake.notify_all();
}

bool Worker::WaitIdle(int ms) {
  std::unique_lock lock(state_->mutex);
  auto idle = [this] {
    return state_->running == 0 || (state_->busy == 0 && state_->tasks.empty() && !state_->waiting);
  };
  if (ms < 0) {
    state_->wake.wait(lock, idle);
    return true;
  }
  return state_->wake.wait_for(lock, std::chrono::milliseconds(ms), idle);
}

bool Worker::Stop(int ms) {
  if (threads_.empty()) return true;
  std::deque<Task> tasks;
  std::optional<std::pair<std::uint64_t, Job>> waiting;
  bool ended;
  {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    tasks.swap(state_->tasks);
    waiting.swap(state_->waiting);
    state_->wake.notify_all();
    auto all_ended = [this] { return state_->running == 0; };
    if (ms < 0)
      state_->wake.wait(lock, all_ended);
    else
      state_->wake.wait_for(lock, std::chrono::milliseconds(ms), all_ended);
    ended = state_->running == 0;
  }
  for (std::thread& thread : threads_) {
    if (ended)
      thread.join();
    else
      thread.detach();
  }
  // An empty list makes a later Stop, including the destructor's, return at once.
  threads_.clear();
  return ended;
}

void Worker::HoldForTesting(bool held) {
  {
    std::lock_guard lock(state_->mutex);
    state_->held = held;
  }
  state_->wake.notify_all();
}

int Worker::StartedForTesting() const {
  std::lock_guard lock(state_->mutex);
  return state_->started;
}

int Worker::DoneForTesting() const {
  std::lock_guard lock(state_->mutex);
  return state_->done;
}

void Worker::Work(std::shared_ptr<State> state, const char* name, bool yield) {
  pthread_setname_np(pthread_self(), name);
  if (yield) MakeThreadYield();
  std::unique_lock lock(state->mutex);
  // With several threads, job_running lets only one take a job while the others go on with tasks.
  auto ready = [&] {
    return state->stopping || !state->tasks.empty() || (state->waiting && !state->job_running);
  };
  bool worked = false;  // since at_idle last ran
  for (;;) {
    if (worked && state->at_idle &&
        !state->wake.wait_for(lock, std::chrono::milliseconds(state->idle_ms), ready)) {
      // Cleared so that at_idle runs once per quiet spell; the next wait has no time limit.
      worked = false;
      lock.unlock();
      state->at_idle();
      lock.lock();
      continue;
    }
    state->wake.wait(lock, ready);
    if (state->stopping) break;
    worked = true;
    // Raised under the same lock that takes the item out, so WaitIdle never sees it as neither
    // waiting nor running.
    ++state->busy;
    if (!state->tasks.empty()) {
      Task task = std::move(state->tasks.front());
      state->tasks.pop_front();
      lock.unlock();
      task();
      task = nullptr;  // freed here, outside the lock
      lock.lock();
    } else {
      std::pair<std::uint64_t, Job> job = std::move(*state->waiting);
      state->waiting.reset();
      state->job_running = true;
      ++state->started;
      // The job has already left the slot, so a request made while it is held waits behind it
      // instead of replacing it.
      state->wake.wait(lock, [&] { return state->stopping || !state->held; });
      if (!state->stopping) {
        lock.unlock();
        Deliver deliver = job.second(job.first);
        job = {};
        lock.lock();
        ++state->done;
        lock.unlock();
        // Called unlocked, so it may itself call Post or Request. job_running is still set, so the
        // next job starts only after this returns.
        if (deliver) deliver();
        deliver = nullptr;
        lock.lock();
      }
      state->job_running = false;
    }
    --state->busy;
    state->wake.notify_all();
  }
  Task at_end = state->at_end;
  lock.unlock();
  if (at_end) at_end();
  lock.lock();
  // Lowered only after at_end has returned, so Stop's wait covers that too.
  --state->running;
  state->wake.notify_all();
}

}  // namespace vemo

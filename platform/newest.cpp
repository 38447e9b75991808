#include "platform/newest.h"

#include <pthread.h>
#include <sched.h>

#include <utility>

namespace vemo {

void MakeThreadYield() {
  // A batch thread is scheduled as any other, but is not run in place of the thread that woke
  // it; failing that, it stays as it was.
  sched_param param{};
  sched_setscheduler(0, SCHED_BATCH, &param);
}

NewestWorker::NewestWorker(const char* name) : thread_([this, name] { Work(name); }) {}

NewestWorker::~NewestWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::uint64_t NewestWorker::Request(Job job) {
  std::uint64_t number;
  std::optional<std::pair<std::uint64_t, Job>> dropped;
  {
    std::lock_guard lock(mutex_);
    number = ++last_number_;
    dropped = std::exchange(waiting_, std::make_pair(number, std::move(job)));
  }
  wake_.notify_all();
  // What the dropped job holds is freed on the worker, with the chores.
  if (dropped) Chore([dropped = std::make_shared<Job>(std::move(dropped->second))] {});
  return number;
}

void NewestWorker::Chore(std::function<void()> chore, bool wake) {
  {
    std::lock_guard lock(mutex_);
    chores_.push_back(std::move(chore));
  }
  if (wake) wake_.notify_all();
}

void NewestWorker::HoldForTesting(bool held) {
  {
    std::lock_guard lock(mutex_);
    held_ = held;
  }
  wake_.notify_all();
}

int NewestWorker::StartedForTesting() const {
  std::lock_guard lock(mutex_);
  return started_;
}

int NewestWorker::DoneForTesting() const {
  std::lock_guard lock(mutex_);
  return done_;
}

void NewestWorker::Work(const char* name) {
  pthread_setname_np(pthread_self(), name);
  MakeThreadYield();
  for (;;) {
    std::pair<std::uint64_t, Job> job;
    std::vector<std::function<void()>> chores;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || waiting_ || !chores_.empty(); });
      if (stopping_) return;
      chores.swap(chores_);
    }
    for (auto& chore : chores) chore();
    chores.clear();  // freed here, outside the lock
    {
      std::unique_lock lock(mutex_);
      if (stopping_) return;
      if (!waiting_) continue;
      job = std::move(*waiting_);
      waiting_.reset();
      ++started_;
      wake_.wait(lock, [this] { return stopping_ || !held_; });
      if (stopping_) return;
    }
    Deliver deliver = job.second(job.first);
    job = {};
    {
      std::lock_guard lock(mutex_);
      ++done_;
    }
    if (deliver) deliver();
  }
}

}  // namespace vemo

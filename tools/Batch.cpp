/*
 * Worker threads claim job indices from a shared counter and store each result in that job's slot,
 * while the calling thread empties the slots in job order. A slow early job therefore delays later
 * reports but not later work.
 */
#include "tools/Batch.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace render {

void RunJobs(const std::vector<Job>& jobs, unsigned threads, const JobFunction& run, const ReportFunction& report) {
  if (threads <= 1 || jobs.size() <= 1) {
    auto notes = std::make_unique_for_overwrite<engine::NoteList>();
    for (const Job& job : jobs) report(run(job, *notes));
    return;
  }
  std::vector<std::optional<Outcome>> outcomes(jobs.size());
  std::mutex mutex;
  std::condition_variable done;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    auto notes = std::make_unique_for_overwrite<engine::NoteList>();
    for (std::size_t i; (i = next++) < jobs.size();) {
      Outcome outcome = run(jobs[i], *notes);
      {
        std::lock_guard lock(mutex);
        outcomes[i] = std::move(outcome);
      }
      done.notify_one();
    }
  };
  // Declared after all that the workers use, so the jthreads join before those locals are
  // destroyed, even when report throws.
  std::vector<std::jthread> workers;
  const std::size_t count = std::min<std::size_t>(threads, jobs.size());
  for (std::size_t t = 0; t < count; ++t) workers.emplace_back(work);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    Outcome outcome;
    {
      std::unique_lock lock(mutex);
      // The predicate also catches an outcome stored before the wait began.
      done.wait(lock, [&] { return outcomes[i].has_value(); });
      outcome = std::move(*outcomes[i]);
      outcomes[i].reset();
    }
    report(outcome);
  }
}

}  // namespace render

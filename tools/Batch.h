#pragma once
// Runs the jobs of a bytetune-render run, several at once, and reports their outcomes in the
// order of the jobs, as one after the other would.
#include <functional>
#include <vector>

#include "engine/core/NoteList.h"
#include "tools/RenderJob.h"

namespace render {

using JobFunction = std::function<Outcome(const Job&, engine::NoteList&)>;
using ReportFunction = std::function<void(const Outcome&)>;

// Runs `run` for every job on up to `threads` threads (at least one), each with a note list of
// its own, and calls `report` on the calling thread for each outcome in job order, as soon as
// that job and all before it are done.
void RunJobs(const std::vector<Job>& jobs, unsigned threads, const JobFunction& run, const ReportFunction& report);

}  // namespace render

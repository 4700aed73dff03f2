#pragma once
// One FILE of a bytetune-render run: where its melody goes, and its conversion.
#include <string>
#include <vector>

#include "engine/core/NoteList.h"
#include "platform/text/Sjis.h"
#include "tools/RenderOptions.h"

namespace render {

struct Job {
  std::string file;       // as given on the command line
  std::string input;      // the system path read: the file, or the copy of standard input
  text::String trackName;  // the CP932 text the track is named after
  std::string output;     // the melody's path; "-" = standard output
  std::string failure;    // set when the job must fail before it starts
};

// What one job printed: its --info lines for standard output and its messages for standard
// error, held so that jobs run at once still print in the order of their FILEs.
struct Outcome {
  bool ok = false;
  std::string out;
  std::string err;
};

// The jobs of the FILEs in order, their outputs named and checked one after the other as a
// serial run does: a FILE whose melody would replace that of an earlier FILE fails.
// `standardInput` is the system path that holds standard input, for a FILE of "-".
std::vector<Job> PlanJobs(const RenderOptions& options, const std::string& standardInput);

// Converts one job's FILE with `notes` as its note list, writing its melody, dump and WAV as
// the options ask. Never raises: a failure is in the outcome.
Outcome RunJob(const RenderOptions& options, const Job& job, engine::NoteList& notes);

}  // namespace render

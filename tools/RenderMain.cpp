// bytetune-render: the melody engine on the command line. Writes for each FILE exactly the MIDI
// file that the program writes for it with the same menu choices.

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/Batch.h"
#include "tools/RenderFailure.h"
#include "tools/RenderJob.h"
#include "tools/RenderOptions.h"
#include "tools/StandardStreams.h"

namespace {

// The whole run, once the command line is known to be good; the exit status.
int Run(const render::RenderOptions& options) {
  std::optional<render::StandardInputCopy> input;
  try {
    if (options.OutputDir) {
      std::error_code ec;
      std::filesystem::create_directories(*options.OutputDir, ec);
      if (ec) throw render::RenderFailure{"cannot create the folder " + *options.OutputDir + ": " + ec.message()};
    }
    if (std::find(options.Files.begin(), options.Files.end(), render::StandardStream) != options.Files.end())
      input.emplace();
  } catch (const render::RenderFailure& f) {
    std::cerr << render::MessageLine(f.text);
    return 1;
  }

  const std::vector<render::Job> jobs = render::PlanJobs(options, input ? input->Path() : std::string());
  const unsigned threads = options.Jobs ? options.Jobs : std::max(1u, std::thread::hardware_concurrency());
  std::size_t failed = 0;
  render::RunJobs(
      jobs, threads,
      [&](const render::Job& job, engine::NoteList& notes) { return render::RunJob(options, job, notes); },
      [&](const render::Outcome& outcome) {
        if (!outcome.ok) ++failed;
        std::cout << outcome.out;
        std::cerr << outcome.err;
      });
  std::cout.flush();
  bool ok = failed == 0;
  if (!std::cout) {
    std::cerr << "bytetune-render: cannot write the information to standard output\n";
    ok = false;
  }
  if (jobs.size() > 1)
    std::cerr << "bytetune-render: " << jobs.size() - failed << " of " << jobs.size() << " FILEs rendered, "
              << failed << " failed\n";
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away (`| head`) makes a write fail, said once as any other failure,
  // rather than end the run without a word.
  std::signal(SIGPIPE, SIG_IGN);
  render::RenderOptions options;
  try {
    options = render::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const render::UsageError& e) {
    std::cerr << render::MessageLine(e.what()) << "Try 'bytetune-render --help'.\n";
    return 2;
  }
  if (options.Help || options.Version) {
    std::cout << (options.Help ? render::UsageText : "bytetune-render (Bytetune) " BYTETUNE_VERSION "\n")
              << std::flush;
    return std::cout ? 0 : 1;
  }
  if (render::WritesBinaryToStandardOutput(options) && !options.Force && render::StandardOutputIsTerminal()) {
    std::cerr << "bytetune-render: standard output is a terminal; not writing a binary file to it "
                 "(use --force to write it all the same)\n";
    return 2;
  }
  return Run(options);
}

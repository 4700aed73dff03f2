#include "platform/media/Synth.h"

#include <filesystem>

#include "platform/media/Failure.h"
#include "platform/media/Player.h"

namespace media::detail {
namespace {

// Loads the SoundFont on the calling thread alone. The loader would spread it over every core
// with OpenMP, whose idle workers then spin: about 350 ms of processor time, taken from the
// window that has just appeared, for a load that one core does as fast.
int LoadSoundFont(fluid_synth_t* synth, const std::string& path) {
  const SynthLibrary& f = Fluid();
  const bool limit = f.omp_get_max_threads && f.omp_set_num_threads;
  const int threads = limit ? f.omp_get_max_threads() : 0;
  if (limit) f.omp_set_num_threads(1);
  const int id = f.fluid_synth_sfload(synth, path.c_str(), 1);
  if (limit) f.omp_set_num_threads(threads);
  return id;
}

}  // namespace

Synth::Synth(const std::string& soundFont) {
  settings_ = Fluid().new_fluid_settings();
  const std::string path = soundFont.empty() ? kProgramSoundFont : soundFont;
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    Fluid().delete_fluid_settings(settings_);
    Fail(kNoSoundFont, PathText(path));
  }
  synth_ = Fluid().new_fluid_synth(settings_);
  if (!synth_ || LoadSoundFont(synth_, path) == kFluidFailed) {
    Fluid().delete_fluid_synth(synth_);
    Fluid().delete_fluid_settings(settings_);
    Fail(kSoundFontUnreadable, PathText(path));
  }
}

Synth::~Synth() {
  Fluid().delete_fluid_synth(synth_);
  Fluid().delete_fluid_settings(settings_);
}

void Synth::SetGain(double gain) { Fluid().fluid_settings_setnum(settings_, "synth.gain", gain); }

double Synth::SampleRate() const {
  double rate = 44100.0;
  Fluid().fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
  return rate;
}

}  // namespace media::detail

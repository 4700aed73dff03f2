#include "platform/media/SynthLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/media/Failure.h"
#include "platform/media/Player.h"

namespace media::detail {
namespace {

// `reason` names the library, as the loader's own reasons do.
[[noreturn]] void FailToLoad(const std::string& reason) { Fail(kNoSynthesizer, PathText(reason)); }

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The synthesizer would print its messages on the terminal, and so would the instrument library
// that it asks about files it cannot read itself (through GLib's log, without a domain) and
// the ALSA library; the player reports through its error codes instead.
void Silence(const SynthLibrary& f) {
  for (int level = 0; level < kFluidLogLevels; ++level) f.fluid_set_log_function(level, nullptr, nullptr);
  // Every level but the fatal one, which ends the process anyway; the flags are GLib's.
  constexpr int kGLogLevelMask = ~3, kGLogLevelError = 1 << 2;
  if (f.g_log_set_handler)
    f.g_log_set_handler(nullptr, kGLogLevelMask & ~kGLogLevelError, [](const char*, int, const char*, void*) {},
                        nullptr);
  if (f.snd_lib_error_set_handler)
    f.snd_lib_error_set_handler(&QuietAlsa);
}

template <class Function>
void Find(void* library, Function& slot, const char* name, bool required = true) {
  slot = reinterpret_cast<Function>(dlsym(library, name));
  if (!slot && required) FailToLoad(std::string(kSynthLibraryName) + ": no function " + name);
}

SynthLibrary Load() {
  // Kept open for the run: the synthesizer's threads may outlive any one player.
  void* library = dlopen(kSynthLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    FailToLoad(reason ? reason : std::string(kSynthLibraryName) + ": cannot be loaded");
  }
  SynthLibrary f{};
#define BYTETUNE_FIND(name) Find(library, f.name, #name)
  BYTETUNE_FIND(new_fluid_settings);
  BYTETUNE_FIND(delete_fluid_settings);
  BYTETUNE_FIND(fluid_settings_getnum);
  BYTETUNE_FIND(fluid_settings_setnum);
  BYTETUNE_FIND(fluid_settings_setint);
  BYTETUNE_FIND(fluid_settings_setstr);
  BYTETUNE_FIND(fluid_set_log_function);
  BYTETUNE_FIND(new_fluid_synth);
  BYTETUNE_FIND(delete_fluid_synth);
  BYTETUNE_FIND(fluid_synth_sfload);
  BYTETUNE_FIND(fluid_synth_get_active_voice_count);
  BYTETUNE_FIND(fluid_synth_process);
  BYTETUNE_FIND(fluid_synth_write_float);
  BYTETUNE_FIND(fluid_synth_system_reset);
  BYTETUNE_FIND(fluid_synth_all_sounds_off);
  BYTETUNE_FIND(fluid_synth_handle_midi_event);
  BYTETUNE_FIND(fluid_synth_noteon);
  BYTETUNE_FIND(new_fluid_audio_driver2);
  BYTETUNE_FIND(delete_fluid_audio_driver);
  BYTETUNE_FIND(new_fluid_player);
  BYTETUNE_FIND(delete_fluid_player);
  BYTETUNE_FIND(fluid_player_add_mem);
  BYTETUNE_FIND(fluid_player_set_tick_callback);
  BYTETUNE_FIND(fluid_player_play);
  BYTETUNE_FIND(fluid_player_stop);
  BYTETUNE_FIND(fluid_player_get_total_ticks);
  BYTETUNE_FIND(fluid_player_get_current_tick);
  BYTETUNE_FIND(fluid_player_get_status);
  BYTETUNE_FIND(fluid_player_seek);
  BYTETUNE_FIND(fluid_player_set_playback_callback);
  BYTETUNE_FIND(fluid_midi_event_get_type);
  BYTETUNE_FIND(fluid_midi_event_get_channel);
  BYTETUNE_FIND(fluid_midi_event_get_control);
  BYTETUNE_FIND(fluid_midi_event_get_key);
  BYTETUNE_FIND(fluid_midi_event_get_velocity);
#undef BYTETUNE_FIND
  // Looked up through the synthesizer's handle, so that only the libraries it loaded are found.
  Find(library, f.g_log_set_handler, "g_log_set_handler", false);
  Find(library, f.snd_lib_error_set_handler, "snd_lib_error_set_handler", false);
  Find(library, f.omp_get_max_threads, "omp_get_max_threads", false);
  Find(library, f.omp_set_num_threads, "omp_set_num_threads", false);
  Silence(f);
  return f;
}

}  // namespace

const SynthLibrary& Fluid() {
  static const SynthLibrary library = Load();
  return library;
}

}  // namespace media::detail

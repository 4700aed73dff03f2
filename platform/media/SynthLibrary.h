#pragma once
// The synthesizer library's functions that the player uses, found in the library when it is
// first needed (dlopen), so that a process that never sounds a note does not pay for loading
// it and the sixty libraries it pulls in. The types and names are the library's own (C API of
// libfluidsynth.so.3), so that its documentation applies as written.
#include <cstddef>

extern "C" {
typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;
typedef struct _fluid_player_t fluid_player_t;
typedef struct _fluid_midi_event_t fluid_midi_event_t;
typedef int (*fluid_audio_func_t)(void* data, int len, int nfx, float* fx[], int nout, float* out[]);
typedef int (*handle_midi_tick_func_t)(void* data, int tick);
typedef int (*handle_midi_event_func_t)(void* data, fluid_midi_event_t* event);
typedef void (*fluid_log_function_t)(int level, const char* message, void* data);
}

namespace media::detail {

// The library's name as its runtime package installs it.
inline constexpr const char* kSynthLibraryName = "libfluidsynth.so.3";

// Return codes, log levels and the player's finished state, as the library defines them.
inline constexpr int kFluidOk = 0;
inline constexpr int kFluidFailed = -1;
inline constexpr int kFluidLogLevels = 5;  // panic, error, warning, information, debugging
inline constexpr int kFluidPlayerDone = 3;

struct SynthLibrary {
  fluid_settings_t* (*new_fluid_settings)();
  void (*delete_fluid_settings)(fluid_settings_t*);
  int (*fluid_settings_getnum)(fluid_settings_t*, const char*, double*);
  int (*fluid_settings_setnum)(fluid_settings_t*, const char*, double);
  int (*fluid_settings_setint)(fluid_settings_t*, const char*, int);
  int (*fluid_settings_setstr)(fluid_settings_t*, const char*, const char*);
  fluid_log_function_t (*fluid_set_log_function)(int, fluid_log_function_t, void*);

  fluid_synth_t* (*new_fluid_synth)(fluid_settings_t*);
  void (*delete_fluid_synth)(fluid_synth_t*);
  int (*fluid_synth_sfload)(fluid_synth_t*, const char*, int);
  int (*fluid_synth_get_active_voice_count)(fluid_synth_t*);
  int (*fluid_synth_process)(fluid_synth_t*, int, int, float*[], int, float*[]);
  int (*fluid_synth_write_float)(fluid_synth_t*, int, void*, int, int, void*, int, int);
  int (*fluid_synth_system_reset)(fluid_synth_t*);
  int (*fluid_synth_all_sounds_off)(fluid_synth_t*, int);
  int (*fluid_synth_handle_midi_event)(void*, fluid_midi_event_t*);
  int (*fluid_synth_noteon)(fluid_synth_t*, int, int, int);

  fluid_audio_driver_t* (*new_fluid_audio_driver2)(fluid_settings_t*, fluid_audio_func_t, void*);
  void (*delete_fluid_audio_driver)(fluid_audio_driver_t*);

  fluid_player_t* (*new_fluid_player)(fluid_synth_t*);
  void (*delete_fluid_player)(fluid_player_t*);
  int (*fluid_player_add_mem)(fluid_player_t*, const void*, std::size_t);
  int (*fluid_player_set_tick_callback)(fluid_player_t*, handle_midi_tick_func_t, void*);
  int (*fluid_player_play)(fluid_player_t*);
  int (*fluid_player_stop)(fluid_player_t*);
  int (*fluid_player_get_total_ticks)(fluid_player_t*);
  int (*fluid_player_get_current_tick)(fluid_player_t*);
  int (*fluid_player_get_status)(fluid_player_t*);
  int (*fluid_player_seek)(fluid_player_t*, int);
  int (*fluid_player_set_playback_callback)(fluid_player_t*, handle_midi_event_func_t, void*);

  int (*fluid_midi_event_get_type)(const fluid_midi_event_t*);
  int (*fluid_midi_event_get_channel)(const fluid_midi_event_t*);
  int (*fluid_midi_event_get_control)(const fluid_midi_event_t*);
  int (*fluid_midi_event_get_key)(const fluid_midi_event_t*);
  int (*fluid_midi_event_get_velocity)(const fluid_midi_event_t*);

  // Of the libraries that the synthesizer loads, when it loads them (else null): the handlers
  // through which GLib and ALSA would print on the terminal, and the thread count of OpenMP,
  // which its SoundFont loader uses.
  unsigned (*g_log_set_handler)(const char*, int, void (*)(const char*, int, const char*, void*), void*);
  int (*snd_lib_error_set_handler)(void (*)(const char*, int, const char*, int, const char*, ...));
  int (*omp_get_max_threads)();
  void (*omp_set_num_threads)(int);
};

// The library, loaded at the first call and kept for the run; safe to call from any thread.
// Raises platform::PlayerError(kNoSynthesizer) naming the library and the reason when it
// cannot be loaded or lacks one of the functions above; a later call tries again.
const SynthLibrary& Fluid();

}  // namespace media::detail

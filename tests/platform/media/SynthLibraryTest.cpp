// The player's own declarations of the synthesizer's functions against the library's header,
// so that a call through them can never pass arguments the library does not expect.
#include "platform/media/SynthLibrary.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <type_traits>

namespace {

using media::detail::SynthLibrary;

// decltype names the member's type without an object and evaluates nothing, so the check costs
// nothing at run time. A differing return or parameter type stops the build, with the function's
// name as the message.
#define BYTETUNE_SAME_AS_LIBRARY(name) \
  static_assert(std::is_same_v<decltype(SynthLibrary::name), decltype(&::name)>, #name);
// The list is kept by hand: a function added to SynthLibrary is compared with the header only once
// it has a line here.
BYTETUNE_SAME_AS_LIBRARY(new_fluid_settings)
BYTETUNE_SAME_AS_LIBRARY(delete_fluid_settings)
BYTETUNE_SAME_AS_LIBRARY(fluid_settings_getnum)
BYTETUNE_SAME_AS_LIBRARY(fluid_settings_setnum)
BYTETUNE_SAME_AS_LIBRARY(fluid_settings_setint)
BYTETUNE_SAME_AS_LIBRARY(fluid_settings_setstr)
BYTETUNE_SAME_AS_LIBRARY(fluid_set_log_function)
BYTETUNE_SAME_AS_LIBRARY(new_fluid_synth)
BYTETUNE_SAME_AS_LIBRARY(delete_fluid_synth)
BYTETUNE_SAME_AS_LIBRARY(fluid_synth_sfload)
BYTETUNE_SAME_AS_LIBRARY(fluid_synth_get_active_voice_count)
BYTETUNE_SAME_AS_LIBRARY(fluid_synth_process)
BYTETUNE_SAME_AS_LIBRARY(fluid_synth_write_float)
BYTETUNE_SAME_AS_LIBRARY(fluid_synth_system_reset)
BYTETUNE_SAME_AS_LIBRARY(fluid_synth_all_sounds_off)
BYTETUNE_SAME_AS_LIBRARY(fluid_synth_handle_midi_event)
BYTETUNE_SAME_AS_LIBRARY(new_fluid_audio_driver2)
BYTETUNE_SAME_AS_LIBRARY(delete_fluid_audio_driver)
BYTETUNE_SAME_AS_LIBRARY(new_fluid_player)
BYTETUNE_SAME_AS_LIBRARY(delete_fluid_player)
BYTETUNE_SAME_AS_LIBRARY(fluid_player_add_mem)
BYTETUNE_SAME_AS_LIBRARY(fluid_player_set_tick_callback)
BYTETUNE_SAME_AS_LIBRARY(fluid_player_play)
BYTETUNE_SAME_AS_LIBRARY(fluid_player_stop)
BYTETUNE_SAME_AS_LIBRARY(fluid_player_get_total_ticks)
BYTETUNE_SAME_AS_LIBRARY(fluid_player_get_current_tick)
BYTETUNE_SAME_AS_LIBRARY(fluid_player_get_status)
BYTETUNE_SAME_AS_LIBRARY(fluid_player_seek)
BYTETUNE_SAME_AS_LIBRARY(fluid_player_set_playback_callback)
BYTETUNE_SAME_AS_LIBRARY(fluid_midi_event_get_type)
BYTETUNE_SAME_AS_LIBRARY(fluid_midi_event_get_key)
BYTETUNE_SAME_AS_LIBRARY(fluid_midi_event_get_velocity)
#undef BYTETUNE_SAME_AS_LIBRARY

static_assert(media::detail::kFluidOk == FLUID_OK);
static_assert(media::detail::kFluidFailed == FLUID_FAILED);
// LAST_LOG_LEVEL closes the library's enum of log levels, so its value is their number, and a
// header with one more level would fail here.
static_assert(media::detail::kFluidLogLevels == LAST_LOG_LEVEL);
static_assert(media::detail::kFluidPlayerDone == FLUID_PLAYER_DONE);

// Covers at run time what the assertions above cannot: they compare types and values, not whether
// a pointer was filled in.
TEST(SynthLibrary, LoadsOnceWithEveryFunction) {
  const SynthLibrary& library = media::detail::Fluid();
  // Equal addresses show that repeated calls hand out one shared object instead of loading again.
  EXPECT_EQ(&library, &media::detail::Fluid());
  EXPECT_NE(library.fluid_player_get_status, nullptr);
  // This one comes from GLib, not from the FluidSynth header, so it is missing from the list of
  // type checks above.
  EXPECT_NE(library.g_log_set_handler, nullptr) << "the synthesizer's GLib is silenced";
}

}  // namespace

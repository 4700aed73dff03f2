#include "platform/media/Synth.h"

#include <glib.h>

#include <filesystem>
#include <initializer_list>
#include <mutex>

#include "platform/media/Failure.h"
#include "platform/media/Player.h"

namespace media::detail {
namespace {

// The synthesizer would print its messages on the terminal, and so would the instrument
// library that it asks about files it cannot read itself (through GLib's log, without a
// domain); the player reports through its error codes instead.
void SilenceLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
    g_log_set_handler(nullptr, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK & ~G_LOG_LEVEL_ERROR),
                      [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  });
}

std::string DefaultSoundFont(fluid_settings_t* settings) {
  char* value = nullptr;
  if (fluid_settings_dupstr(settings, "synth.default-soundfont", &value) != FLUID_OK || !value) return {};
  std::string path = value;
  fluid_free(value);
  return path;
}

}  // namespace

Synth::Synth(const std::string& soundFont) {
  SilenceLog();
  settings_ = new_fluid_settings();
  std::string path = soundFont.empty() ? DefaultSoundFont(settings_) : soundFont;
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    delete_fluid_settings(settings_);
    Fail(kNoSoundFont, PathText(path));
  }
  synth_ = new_fluid_synth(settings_);
  if (!synth_ || fluid_synth_sfload(synth_, path.c_str(), 1) == FLUID_FAILED) {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
    Fail(kSoundFontUnreadable, PathText(path));
  }
}

Synth::~Synth() {
  delete_fluid_synth(synth_);
  delete_fluid_settings(settings_);
}

double Synth::SampleRate() const {
  double rate = 44100.0;
  fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
  return rate;
}

}  // namespace media::detail

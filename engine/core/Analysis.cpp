/*
 * Turns single bytes of one sample into the melody's settings, then lets a checked menu entry
 * override the derived scale or tone.
 */
#include "engine/core/Analysis.h"


namespace engine {
namespace {

// The checked entry of a group, or `derived` when entry 0 (from the file) or none is checked.
std::int32_t MenuOrDerived(std::int32_t checkedIndex, std::int32_t derived) {
  return checkedIndex > 0 ? checkedIndex : derived;
}

}  // namespace

Analysis AnalyseSample(SampleSource& samples, const MenuChoices& menus) {
  Analysis a;
  const ReadResult r = samples.Read(1);
  if (!r.Read) return a;
  const SampleBuffer& b = samples.Bytes();
  if (r.Count > 1000) a.Key = b[1000] % 12;
  if (r.Count > 1001) a.TempoShift = 15 - b[1001] % 30;
  if (r.Count > 1002) {
    a.Scale = (b[1002] & 7) + 1;
    // With five enabled entries, byte 6 first gives scale 7, which is out of range, so it becomes
    // 6 % 4 + 1 = 3. EnabledScaleCount must be at least 2: a count of 1 would divide by zero.
    if (a.Scale >= menus.EnabledScaleCount) a.Scale = b[1002] % (menus.EnabledScaleCount - 1) + 1;
  }
  if (r.Count > 1003) {
    a.Rhythm = b[1003] % 5 + 1;
    a.ExtendedImpro = b[1003] % 3 == 0;
  }
  if (r.Count > 1004) a.Tone = (b[1004] & 3) + 1;
  return a;
}

Analysis AnalyseSample(const text::String& path, const MenuChoices& menus) {
  SampleSource samples(path, menus.Method);
  return AnalyseSample(samples, menus);
}

std::int32_t ChooseScale(std::int32_t scale, const MenuChoices& menus) {
  return MenuOrDerived(menus.ScaleIndex, scale);
}

ToneChoice ChooseTone(std::int32_t tone, const MenuChoices& menus) {
  const std::int32_t t = MenuOrDerived(menus.ToneIndex, tone);
  // A tone outside the five-entry table raises std::out_of_range.
  return {t, menus.ToneProgram.at(static_cast<std::size_t>(t))};
}

}  // namespace engine

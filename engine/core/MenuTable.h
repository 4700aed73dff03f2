#pragma once
// The four option menus as designed, in one place: each menu's component name and caption, its
// entries in menu order (entry i has Tag i), the entry that a fresh or repaired settings file
// stores, and the tone program of each tone entry. The window builds its menus from it, the
// settings file repairs its indices by it and bytetune-render names its choices with it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

struct MenuEntry {
  std::string_view name;     // component name
  std::string_view caption;  // UTF-8
};

template <std::size_t N>
struct OptionMenu {
  std::string_view name;     // component name of the menu
  std::string_view caption;  // UTF-8
  std::array<MenuEntry, N> entries;
  // Index of the entry stored when there is no usable stored one; a stored index from 0 to
  // Count() - 1 names an entry.
  std::int32_t defaultIndex;
  // Whether the first entry carries the check mark as designed, before start-up restores the
  // stored choice.
  bool firstCheckedAsDesigned;

  static constexpr int Count() { return static_cast<int>(N); }
  constexpr bool Holds(std::int32_t index) const { return index >= 0 && index < Count(); }
};

inline constexpr OptionMenu<2> MethodMenu = {
    "mnMethod",
    "読込部分(&G)",
    {{{"mnMethod_First", "1. 画像の先頭部分"}, {"mnMethod_Zentai", "2. 画像全体を均等に"}}},
    1,
    false};

inline constexpr OptionMenu<9> ScaleMenu = {
    "mnOnkai",
    "音階(&S)",
    {{{"mnOnkai_File", "1. 画像の音階"},
      {"mnOnkai_Okinawa", "2. 沖縄"},
      {"mnOnkai_MinyoIn", "3. 民謡 (陰)"},
      {"mnOnkai_MinyoYo", "4. 民謡 (陽)"},
      {"mnOnkai_Arabia", "5. アラビア"},
      {"mnOnkai_Gips", "6. ジプシー"},
      {"mnOnkai_Zen", "7. 全音階"},
      {"mnOnkai_Han", "8. 半音階"},
      {"mnOnkai_Maj", "9. 長調"}}},
    0,
    true};

// The leading scale entries that are shown and enabled; the rest are hidden and disabled, so
// that only a stored index can pick them. A scale derived from the file lies in 1 to this − 1.
inline constexpr std::int32_t ShownScaleCount = 5;

inline constexpr OptionMenu<6> RhythmMenu = {
    "mnRzm",
    "リズム(&R)",
    {{{"mnRzm_File", "1. 画像のリズム"},
      {"mnRzm_Impro", "2. 即興風に"},
      {"mnRzm_Skip", "3. 跳ねる"},
      {"mnRzm_TanTataTanTan", "4. ﾀﾝ・ﾀﾀ・ﾀﾝ・ﾀﾝ"},
      {"mnRzm_Bolero", "5. ﾗﾍﾞﾙのボレﾛ"},
      {"mnRzm_Kokiriko", "6. こきりこ"}}},
    0,
    true};

// Tag of the improvised rhythm entry mnRzm_Impro.
inline constexpr std::int32_t ImproRhythm = 1;

inline constexpr OptionMenu<5> ToneMenu = {
    "mnTone",
    "音色(&T)",
    {{{"mnTone_File", "1. 画像の音色"},
      {"mnTone_Harp", "2. ハープ"},
      {"mnTone_Koto", "3. 筝"},
      {"mnTone_HarpKoto", "4. ハープ ＆ 筝"},
      {"mnTone_KotoHarp", "5. 筝 ＆ ハープ"}}},
    0,
    true};

// General MIDI program (counted from 0) of each tone entry: harp 46, koto 107.
using TonePrograms = std::array<std::int32_t, ToneMenu.Count()>;
inline constexpr TonePrograms ToneMenuPrograms = {46, 46, 107, 46, 107};

}  // namespace engine

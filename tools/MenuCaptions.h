#pragma once
// Captions of the option menus, in menu order (entry i has Tag i), as UTF-8 for the terminal.

#include <array>
#include <string_view>

namespace render {

inline constexpr std::array<std::string_view, 2> MethodCaptions = {
    "1. 画像の先頭部分", "2. 画像全体を均等に"};

inline constexpr std::array<std::string_view, 9> ScaleCaptions = {
    "1. 画像の音階", "2. 沖縄",   "3. 民謡 (陰)", "4. 民謡 (陽)", "5. アラビア",
    "6. ジプシー",   "7. 全音階", "8. 半音階",    "9. 長調"};

inline constexpr std::array<std::string_view, 6> RhythmCaptions = {
    "1. 画像のリズム", "2. 即興風に",    "3. 跳ねる",
    "4. ﾀﾝ・ﾀﾀ・ﾀﾝ・ﾀﾝ", "5. ﾗﾍﾞﾙのボレﾛ", "6. こきりこ"};

inline constexpr std::array<std::string_view, 5> ToneCaptions = {
    "1. 画像の音色", "2. ハープ", "3. 筝", "4. ハープ ＆ 筝", "5. 筝 ＆ ハープ"};

}  // namespace render

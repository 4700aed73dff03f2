#pragma once
// The entries of the four option menus as fields of the main window, in menu order: the field
// at i holds entry i of the menu table's group. Menu building creates them through this list and
// start-up fills the menu arrays from it.
#include <array>

#include "engine/core/MenuTable.h"
#include "shell/Bytetune_01.h"

namespace shell {

using MenuField = ui::MenuItem* TfmBytetune_01::*;

template <std::size_t N>
using MenuFields = std::array<MenuField, N>;

inline constexpr MenuFields<engine::MethodMenu.Count()> MethodFields = {&TfmBytetune_01::mnMethod_First,
                                                                        &TfmBytetune_01::mnMethod_Zentai};

inline constexpr MenuFields<engine::ScaleMenu.Count()> ScaleFields = {
    &TfmBytetune_01::mnOnkai_File,    &TfmBytetune_01::mnOnkai_Okinawa, &TfmBytetune_01::mnOnkai_MinyoIn,
    &TfmBytetune_01::mnOnkai_MinyoYo, &TfmBytetune_01::mnOnkai_Arabia,  &TfmBytetune_01::mnOnkai_Gips,
    &TfmBytetune_01::mnOnkai_Zen,     &TfmBytetune_01::mnOnkai_Han,     &TfmBytetune_01::mnOnkai_Maj};

inline constexpr MenuFields<engine::RhythmMenu.Count()> RhythmFields = {
    &TfmBytetune_01::mnRzm_File,          &TfmBytetune_01::mnRzm_Impro,  &TfmBytetune_01::mnRzm_Skip,
    &TfmBytetune_01::mnRzm_TanTataTanTan, &TfmBytetune_01::mnRzm_Bolero, &TfmBytetune_01::mnRzm_Kokiriko};

inline constexpr MenuFields<engine::ToneMenu.Count()> ToneFields = {
    &TfmBytetune_01::mnTone_File, &TfmBytetune_01::mnTone_Harp, &TfmBytetune_01::mnTone_Koto,
    &TfmBytetune_01::mnTone_HarpKoto, &TfmBytetune_01::mnTone_KotoHarp};

}  // namespace shell

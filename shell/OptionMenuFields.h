#pragma once
// The entries of the four option menus as fields of the main window's state, in menu order:
// the field at i holds entry i of the menu table's group. Menu building creates them through
// this list and start-up fills the menu arrays from it.
#include <array>

#include "engine/core/MenuTable.h"
#include "shell/Bytetune_01.h"

namespace shell {

using MenuField = ui::MenuItem* MainWindowState::*;

template <std::size_t N>
using MenuFields = std::array<MenuField, N>;

inline constexpr MenuFields<engine::MethodMenu.Count()> MethodFields = {&MainWindowState::mnMethod_First,
                                                                        &MainWindowState::mnMethod_Zentai};

inline constexpr MenuFields<engine::ScaleMenu.Count()> ScaleFields = {
    &MainWindowState::mnOnkai_File,    &MainWindowState::mnOnkai_Okinawa, &MainWindowState::mnOnkai_MinyoIn,
    &MainWindowState::mnOnkai_MinyoYo, &MainWindowState::mnOnkai_Arabia,  &MainWindowState::mnOnkai_Gips,
    &MainWindowState::mnOnkai_Zen,     &MainWindowState::mnOnkai_Han,     &MainWindowState::mnOnkai_Maj};

inline constexpr MenuFields<engine::RhythmMenu.Count()> RhythmFields = {
    &MainWindowState::mnRzm_File,          &MainWindowState::mnRzm_Impro,  &MainWindowState::mnRzm_Skip,
    &MainWindowState::mnRzm_TanTataTanTan, &MainWindowState::mnRzm_Bolero, &MainWindowState::mnRzm_Kokiriko};

inline constexpr MenuFields<engine::ToneMenu.Count()> ToneFields = {
    &MainWindowState::mnTone_File, &MainWindowState::mnTone_Harp, &MainWindowState::mnTone_Koto,
    &MainWindowState::mnTone_HarpKoto, &MainWindowState::mnTone_KotoHarp};

}  // namespace shell

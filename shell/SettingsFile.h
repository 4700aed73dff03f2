#pragma once
// The bytes of "Bytetune.dat": the settings block field by field, little-endian, 306 bytes.
#include <array>
#include <cstdint>

#include "shell/GV.h"

using SettingsBytes = std::array<std::uint8_t, kSettingsFileSize>;

SettingsBytes EncodeSettings(const TYPE_SETTINGS& block);
TYPE_SETTINGS DecodeSettings(const SettingsBytes& bytes);

// Sets the four stored menu indices to the entries that a fresh settings file holds.
void DefaultMenuIndices(TYPE_SETTINGS& block);

// Gives each stored index outside its range (a menu entry or zoom entry that does not exist)
// its default, so that no missing entry is ever picked.
void RepairSettingIndices(TYPE_SETTINGS& block, std::int32_t defaultZoomIndex);

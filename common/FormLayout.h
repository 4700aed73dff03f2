#pragma once
// The recorded layout of a window, which the zoom scales from: one entry for the window and
// one per owned component, indexed by the component's position in the window's list.
#include <array>
#include <cstddef>
#include <cstdint>

struct LayoutEntry {
  std::int32_t Top;
  std::int32_t Left;
  std::int32_t Width;
  std::int32_t Height;
  std::int32_t FontSize;  // points
};

template <std::size_t Capacity>
struct FormLayoutOf {
  LayoutEntry Window;
  std::array<LayoutEntry, Capacity> Components;
};

inline constexpr std::size_t kMainFormLayoutCapacity = 201;
using MainFormLayout = FormLayoutOf<kMainFormLayoutCapacity>;

inline constexpr std::size_t kBrowseFormLayoutCapacity = 1001;
using BrowseFormLayout = FormLayoutOf<kBrowseFormLayoutCapacity>;

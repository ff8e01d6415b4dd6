#pragma once
// Colours and rectangles as the canvas takes them.

#include <cstdint>

// 0x00BBGGRR, red in the low byte.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
// What a pixel read outside the bitmap gives.
inline constexpr TColor clInvalid = 0xFFFFFFFF;

// Right and bottom edges excluded.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

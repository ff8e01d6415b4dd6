#pragma once
// Colours and rectangles as the canvas takes them.

#include "PixelSurface.h"

// 0x00BBGGRR, red in the low byte.
using TColor = gyrel::Colour;
inline constexpr TColor clBlack = gyrel::Black;
inline constexpr TColor clWhite = gyrel::White;

// Right and bottom edges excluded.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

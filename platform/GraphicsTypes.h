#pragma once
// Colours and rectangles as the canvas takes them.

#include "Colour.h"

inline constexpr gyrel::Colour clBlack = gyrel::Black;
inline constexpr gyrel::Colour clWhite = gyrel::White;
// What a pixel read outside the bitmap gives: no colour a bitmap holds.
inline constexpr gyrel::Colour clInvalid{0xFFFFFFFF};

// Right and bottom edges excluded.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

#pragma once
// PNG files with 8-bit red, green and blue.

#include <cstdint>
#include <span>
#include <vector>

namespace gyrel {

// `colours` holds width * height values 0x00BBGGRR, row by row from the top.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint32_t> colours);

}  // namespace gyrel

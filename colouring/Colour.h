#pragma once
// A colour as the program keeps it: one 32-bit value 0x00BBGGRR, red in the
// low byte, green in the next, blue in the third; black is 0. This is the
// one place that knows how the channels lie in the value.

#include <cstdint>

namespace gyrel {

class Colour {
 public:
  constexpr Colour() noexcept = default;  // black
  constexpr explicit Colour(std::uint32_t value) noexcept : value_(value) {}
  static constexpr Colour FromRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept {
    return Colour(std::uint32_t{blue} << 16 | std::uint32_t{green} << 8 | red);
  }

  constexpr std::uint8_t Red() const noexcept { return static_cast<std::uint8_t>(value_); }
  constexpr std::uint8_t Green() const noexcept { return static_cast<std::uint8_t>(value_ >> 8); }
  constexpr std::uint8_t Blue() const noexcept { return static_cast<std::uint8_t>(value_ >> 16); }
  // The whole value; its top byte is 0 for every colour a picture holds.
  constexpr std::uint32_t Value() const noexcept { return value_; }

  friend constexpr bool operator==(Colour, Colour) noexcept = default;

 private:
  std::uint32_t value_ = 0;
};

inline constexpr Colour Black{};
inline constexpr Colour White{0xFFFFFF};

}  // namespace gyrel

/*
 * Turns sizes and positions into pixel integers by clamping before each narrowing cast, because
 * converting an out-of-range double to an integer is undefined in C++.
 */
#include "webview/core/bounds.h"

#include <cmath>
#include <limits>

namespace zib::webview {

std::int32_t saturate_i32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

std::int32_t round_to_pixels(double value) { return saturate_i32(std::round(value)); }

// A DPI of 0 counts as 96 and gives 1.0; 144 gives 1.5.
double scale_for_dpi(unsigned dpi) { return (dpi ? dpi : 96u) / 96.0; }

PhysicalRect to_physical(const Rect& rect, double scale) {
  // Physical values ignore the scale and lose their fraction, 10.6 becoming 10, while a logical
  // 10.6 at scale 1 rounds to 11.
  if (!rect.logical)
    return {saturate_i32(rect.x), saturate_i32(rect.y), saturate_i32(rect.width), saturate_i32(rect.height)};
  return {round_to_pixels(rect.x * scale), round_to_pixels(rect.y * scale), round_to_pixels(rect.width * scale),
          round_to_pixels(rect.height * scale)};
}

PhysicalSize clamp_size(std::int64_t width, std::int64_t height) {
  auto clamp = [](std::int64_t v) -> std::uint32_t {
    if (v < 0) return 0;
    if (v > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
  };
  return {clamp(width), clamp(height)};
}

PhysicalSize physical_size(double logical_width, double logical_height, double scale) {
  // Rounding saturates to 32-bit signed first, so a side never exceeds 2,147,483,647; a negative
  // one becomes 0.
  return clamp_size(round_to_pixels(logical_width * scale), round_to_pixels(logical_height * scale));
}

Rgba background_color(Rgba given) {
  given.a = given.a == 0 ? 0 : 255;
  return given;
}

}  // namespace zib::webview

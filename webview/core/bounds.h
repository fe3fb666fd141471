// Geometry and colour rules of the web view: logical sizes become physical pixels by the
// window's scale, saturating at the ends of 32-bit integers; a background is opaque or clear.
#pragma once
#include <cstdint>

namespace zib::webview {

struct Rect {
  bool logical = true;  // logical (device-independent) or physical pixels
  double x = 0, y = 0, width = 0, height = 0;
};

struct PhysicalRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PhysicalRect&) const = default;
};

struct PhysicalSize {
  std::uint32_t width = 0, height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

// Below the range: INT32_MIN; above: INT32_MAX; not a number: 0.
std::int32_t saturate_i32(double value);
// Halves away from zero, then saturated.
std::int32_t round_to_pixels(double value);
double scale_for_dpi(unsigned dpi);
PhysicalRect to_physical(const Rect& rect, double scale);
// A size the window system reports, clamped to 0 … 4,294,967,295.
PhysicalSize clamp_size(std::int64_t width, std::int64_t height);
// Logical size × scale, as the page is told it.
PhysicalSize physical_size(double logical_width, double logical_height, double scale);
// Partial transparency is never passed on: alpha 0 stays clear, anything else is opaque.
Rgba background_color(Rgba given);

}  // namespace zib::webview

/*
 * Draws the icon by testing each pixel's centre against a few geometric shapes, with no smoothing
 * at the edges. A pixel outside the rounded square stays as it was allocated, all zero; the others
 * take the background colour unless a shape claims them.
 */
#include "manifest/window_icon.h"

#include <algorithm>
#include <cmath>

namespace zib::manifest {
namespace {

constexpr int kSize = 32;

struct Rgba {
  std::uint8_t r, g, b, a;
};

constexpr Rgba kBackground{0x16, 0x13, 0x22, 0xff};
constexpr Rgba kPink{0xff, 0x3d, 0x8b, 0xff};
constexpr Rgba kCyan{0x22, 0xd3, 0xee, 0xff};

// Inside the square of side kSize with corners of radius r.
bool in_rounded_square(double x, double y, double r) {
  // Clamping finds the nearest point of the inner square, 7 to 25 for r = 7. The corner pixel at
  // (0.5, 0.5) is 6.5 away on both axes: 84.5 > 49, so it is outside.
  double cx = std::clamp(x, r, kSize - r);
  double cy = std::clamp(y, r, kSize - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool on_tv_outline(double x, double y) {
  // Screen from (6, 10) to (26, 24), 2 px stroke, plus two small legs.
  bool outer = x >= 6 && x < 26 && y >= 10 && y < 24;
  bool inner = x >= 8 && x < 24 && y >= 12 && y < 22;
  bool legs = y >= 24 && y < 26 && ((x >= 10 && x < 12) || (x >= 20 && x < 22));
  return (outer && !inner) || legs;
}

bool in_play_triangle(double x, double y) {
  // Pointing right: from x = 13 to 19, centred on y = 17.
  if (x < 13 || x > 19) return false;
  // The half-height shrinks to zero at the tip: at x = 13.5 it is 2.75, which covers the six rows
  // from 14.5 to 19.5.
  double half = (19 - x) * 0.5;
  return std::abs(y - 17) <= half;
}

bool in_dot(double x, double y) { return (x - 25) * (x - 25) + (y - 7) * (y - 7) <= 2.5 * 2.5; }

}  // namespace

WindowIcon default_window_icon() {
  WindowIcon icon{kSize, kSize, Bytes(kSize * kSize * 4, 0)};
  for (int row = 0; row < kSize; ++row) {
    for (int col = 0; col < kSize; ++col) {
      double x = col + 0.5, y = row + 0.5;
      if (!in_rounded_square(x, y, 7)) continue;  // transparent corner
      Rgba c = kBackground;
      if (on_tv_outline(x, y) || in_play_triangle(x, y)) c = kPink;
      if (in_dot(x, y)) c = kCyan;
      std::uint8_t* p = &icon.rgba[(row * kSize + col) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return icon;
}

}  // namespace zib::manifest

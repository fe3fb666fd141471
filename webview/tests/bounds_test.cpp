#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "webview/core/bounds.h"

namespace zib::webview {
namespace {

TEST(Bounds, LogicalSizesScaleAndRoundHalvesAwayFromZero) {
  double scale = scale_for_dpi(144);
  EXPECT_EQ(to_physical({true, 0, 0, 100.5, 10}, scale), (PhysicalRect{0, 0, 151, 15}));  // 150.75, 15
  EXPECT_EQ(to_physical({true, -1.5, 2.5, 1, 1}, 1.0), (PhysicalRect{-2, 3, 1, 1}));
  EXPECT_EQ(to_physical({false, 1.9, 2, 3, 4}, 3.0), (PhysicalRect{1, 2, 3, 4}));  // physical: unchanged
  EXPECT_EQ(scale_for_dpi(96), 1.0);
  EXPECT_EQ(scale_for_dpi(0), 1.0);
}

TEST(Bounds, ValuesSaturateAt32Bits) {
  const double cases[][2] = {{5e9, 2147483647},
                             {-5e9, -2147483648.0},
                             {std::numeric_limits<double>::quiet_NaN(), 0},
                             {std::numeric_limits<double>::infinity(), 2147483647},
                             {2147483647.4, 2147483647},
                             {-7.9, -7}};
  for (auto [in, out] : cases) EXPECT_EQ(saturate_i32(in), static_cast<std::int32_t>(out)) << in;
  EXPECT_EQ(to_physical({false, 0, 0, 5e9, 1}, 1).width, 2147483647);
  EXPECT_EQ(clamp_size(-3, 5000000000ll), (PhysicalSize{0, 4294967295u}));
  EXPECT_EQ(physical_size(1400, 900, 2), (PhysicalSize{2800, 1800}));
}

TEST(Bounds, BackgroundsAreOpaqueOrClear) {
  EXPECT_EQ(background_color({1, 2, 3, 200}), (Rgba{1, 2, 3, 255}));
  EXPECT_EQ(background_color({1, 2, 3, 1}), (Rgba{1, 2, 3, 255}));
  EXPECT_EQ(background_color({1, 2, 3, 0}), (Rgba{1, 2, 3, 0}));
}

}  // namespace
}  // namespace zib::webview

// The default window icon: the product mark drawn at 32 × 32, RGBA, rows from the top.
#pragma once
#include <cstdint>

#include "platform/core/invocation.h"

namespace zib::manifest {

struct WindowIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Bytes rgba;  // width × height × 4
};

// A dark rounded square with a pink television outline, a play triangle and a cyan dot at the
// set's upper right corner; the corners are transparent.
WindowIcon default_window_icon();

}  // namespace zib::manifest

// The definition of the program's only window, "main", under the shell's configuration keys.
// Sizes are logical pixels.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zib::manifest {

enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class ScrollBarStyle { Default, FluentOverlay };
enum class Theme { Light, Dark };

struct WindowConfig {
  std::string label = "main";
  bool create = true;
  std::string url = "index.html";  // an application page, served from the asset table
  std::optional<std::string> user_agent = "ZibTV/0.1.0";
  std::string title = "ZibTV";
  double width = 1400;
  double height = 900;
  std::optional<double> min_width = 1024;
  std::optional<double> min_height = 680;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<double> x;
  std::optional<double> y;
  bool center = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;  // the page switches full screen itself
  bool maximized = false;
  bool focus = true;
  bool focusable = true;
  bool visible = true;
  bool decorations = true;
  bool shadow = true;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  std::optional<Theme> theme;  // none: follow the system
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;
  std::optional<std::array<std::uint8_t, 4>> background_color;
  bool drag_drop_enabled = true;      // a dropped file is reported, never opened
  bool zoom_hotkeys_enabled = false;  // the page scales itself
  bool use_https_scheme = false;
  std::optional<std::string> additional_browser_args;
  bool browser_extensions_enabled = false;
  bool incognito = false;
  bool javascript_disabled = false;
  bool general_autofill_enabled = true;
  std::optional<bool> devtools;               // the shell's default
  std::optional<bool> background_throttling;  // the shell's default
  std::optional<std::string> proxy_url;
  std::optional<std::string> data_directory;
  std::optional<std::string> data_store_identifier;
  std::optional<std::string> window_classname;
  std::optional<std::string> parent;
  std::optional<std::string> tabbing_identifier;
  std::optional<bool> prevent_overflow;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;
};

}  // namespace zib::manifest

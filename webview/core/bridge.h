// The page bridge: what the program's own page gets before its scripts run (window.ipc, the
// command channel's internals carrying this run's key, the facts of the services), and the
// relay that carries its messages to the native side from a script world of its own.
#pragma once
#include <string>
#include <string_view>

namespace zib::webview {

// Names shared by the two scripts and the backend.
inline constexpr std::string_view kBridgeWorld = "zibtv-bridge";
inline constexpr std::string_view kMessageHandler = "zibIpc";
inline constexpr std::string_view kRelayEvent = "zibtv:ipc";

// For the page's own world, in the top-level document of `origin` only: window.ipc,
// __ZIB_INTERNALS__ (with the key in its closure), __ZIB_SHELL__, then `service_scripts`.
std::string page_bridge_script(std::string_view origin, std::string_view channel_key, std::string_view window_label,
                               std::string_view service_scripts);
// For the bridge world, in the top-level document of `origin` only: hands every text
// window.ipc sends to the message handler, and nothing that is not a text.
std::string relay_script(std::string_view origin);

// "http://zibtv.localhost:<port>".
std::string own_origin(std::string_view host, unsigned port);
// Whether `address` is a page of `origin` (exactly that scheme, host and port).
bool is_own_address(std::string_view origin, std::string_view address);
// The allow-list pattern a user script of `origin` is limited to ("http://zibtv.localhost/*").
std::string origin_pattern(std::string_view origin);

}  // namespace zib::webview

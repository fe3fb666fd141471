// The one error type of the web view host, with the display texts the page may see in a 400
// answer. On this platform the web view's own failures carry a GLib error instead of a COM
// result code.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/result.h"

namespace zib::webview {

enum class HostErrorKind {
  InitScriptError,
  RpcScriptError,
  NulError,
  ReceiverError,
  SenderError,
  MessageSender,
  Io,
  WebViewError,
  HttpError,
  ProxyEndpointCreationFailed,
  WindowHandleError,
  UnsupportedWindowHandle,
  Utf8Error,
  NotMainThread,
  CustomProtocolTaskInvalid,
  UrlSchemeRegisterError,
  DuplicateCustomProtocol,
  ContextDuplicateCustomProtocol,
};

enum class WindowHandleProblem { NotSupported, Unavailable };

struct WebviewHostError {
  HostErrorKind kind;
  std::string text;                     // the first text payload (I/O, HTTP, scheme or protocol name, description)
  std::string text2;                    // the second text payload (RpcScriptError)
  std::optional<std::int64_t> number;   // position, result code
  std::optional<std::int64_t> number2;  // length (Utf8Error)

  std::string display() const;
  std::string debug() const;

  static WebviewHostError simple(HostErrorKind kind) { return {kind, {}, {}, {}, {}}; }
  // A failure of the web view itself: its description and, when it has one, its code.
  static WebviewHostError web_view(std::string description, std::optional<std::uint32_t> code = {});
  static WebviewHostError http(std::string text) { return {HostErrorKind::HttpError, std::move(text), {}, {}, {}}; }
  static WebviewHostError io(std::string text) { return {HostErrorKind::Io, std::move(text), {}, {}, {}}; }
  static WebviewHostError rpc_script(std::string first, std::string second) {
    return {HostErrorKind::RpcScriptError, std::move(first), std::move(second), {}, {}};
  }
  static WebviewHostError nul(std::size_t position) {
    return {HostErrorKind::NulError, {}, {}, static_cast<std::int64_t>(position), {}};
  }
  static WebviewHostError utf8(std::size_t index, std::optional<std::size_t> length) {
    return {HostErrorKind::Utf8Error,
            {},
            {},
            static_cast<std::int64_t>(index),
            length ? std::optional<std::int64_t>(static_cast<std::int64_t>(*length)) : std::nullopt};
  }
  static WebviewHostError window_handle(WindowHandleProblem p) {
    return {HostErrorKind::WindowHandleError, {}, {}, static_cast<std::int64_t>(p), {}};
  }
  static WebviewHostError named(HostErrorKind kind, std::string name) { return {kind, std::move(name), {}, {}, {}}; }
};

using HostStatus = Result<void, WebviewHostError>;

// "0x80004005": a result code as the host writes it.
std::string result_code_text(std::uint32_t code);
// "description (0x…)", or the code alone when there is no description.
std::string failure_text(const std::string& description, std::optional<std::uint32_t> code);

}  // namespace zib::webview

/*
 * Turns a host error into the sentence shown to people and into a compact form that names its kind
 * and payloads. Both forms read the same few generic fields, whose meaning depends on the kind: a
 * number can be a position, a result code or a window handle problem. The factories decide which
 * fields are filled, so a change to one of them has to be matched in the texts here.
 */
#include "webview/core/errors.h"

#include <cstdio>

namespace zib::webview {

// The code is padded to eight digits, so 5 becomes "0x00000005"; with the closing null that is 11
// bytes, which fit the buffer.
std::string result_code_text(std::uint32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", code);
  return buf;
}

std::string failure_text(const std::string& description, std::optional<std::uint32_t> code) {
  if (!code) return description;
  // Avoids a result with a leading space and parentheses around the code when there is nothing to
  // describe.
  if (description.empty()) return result_code_text(*code);
  return description + " (" + result_code_text(*code) + ")";
}

WebviewHostError WebviewHostError::web_view(std::string description, std::optional<std::uint32_t> code) {
  WebviewHostError e{HostErrorKind::WebViewError, std::move(description), {}, {}, {}};
  // The number stays unset without a code, which is how display() knows to leave out the
  // parentheses.
  if (code) e.number = *code;
  return e;
}

std::string WebviewHostError::display() const {
  // A position or length that was never set prints as 0.
  auto n = [](std::optional<std::int64_t> v) { return std::to_string(v.value_or(0)); };
  switch (kind) {
    case HostErrorKind::InitScriptError: return "Failed to initialize the script";
    case HostErrorKind::RpcScriptError: return "Bad RPC request: " + text + " ((1))";
    case HostErrorKind::NulError: return "nul byte found in provided data at position: " + n(number);
    case HostErrorKind::ReceiverError: return "receiving on a closed channel";
    case HostErrorKind::SenderError: return "sending on a closed channel";
    case HostErrorKind::MessageSender: return "Failed to send the message";
    case HostErrorKind::Io: return "IO error: " + text;
    // The number was widened from 32 bits in web_view(), so narrowing it again gives back the same
    // code.
    case HostErrorKind::WebViewError:
      return "Web view error: " +
             failure_text(text,
                          number ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*number)) : std::nullopt);
    case HostErrorKind::HttpError: return text;
    case HostErrorKind::ProxyEndpointCreationFailed: return "Failed to create proxy endpoint";
    // The number holds a WindowHandleProblem here. An unset number compares unequal to
    // NotSupported and so gets the second text.
    case HostErrorKind::WindowHandleError:
      return number == static_cast<std::int64_t>(WindowHandleProblem::NotSupported)
                 ? "the window handle cannot be represented"
                 : "the underlying handle is not available";
    case HostErrorKind::UnsupportedWindowHandle: return "the window handle kind is not supported";
    // The second number decides the wording: utf8(4, 1) gives "invalid utf-8 sequence of 1 bytes
    // from index 4", while utf8(4, nullopt) means the input ended inside a sequence and gives the
    // incomplete text.
    case HostErrorKind::Utf8Error:
      if (number2) return "invalid utf-8 sequence of " + n(number2) + " bytes from index " + n(number);
      return "incomplete utf-8 byte sequence from index " + n(number);
    case HostErrorKind::NotMainThread: return "not on the main thread";
    case HostErrorKind::CustomProtocolTaskInvalid: return "Custom protocol task is invalid.";
    case HostErrorKind::UrlSchemeRegisterError:
      return "Failed to register URL scheme: " + text +
             ", could be due to invalid URL scheme or the scheme is already registered.";
    case HostErrorKind::DuplicateCustomProtocol:
      return "Duplicate custom protocol '" + text + "' registered on the WebViewBuilder";
    case HostErrorKind::ContextDuplicateCustomProtocol:
      return "Duplicate custom protocol '" + text + "' registered on the same web context on Linux";
  }
  // Reached only with a value outside the enum, since each enumerator returns above.
  return "unknown web view host error";
}

std::string WebviewHostError::debug() const {
  // Indexed by the enumerator's value, so the names must keep the order of HostErrorKind; a kind
  // inserted in one list and not the other shifts the names after it.
  static constexpr const char* kNames[] = {"InitScriptError",
                                           "RpcScriptError",
                                           "NulError",
                                           "ReceiverError",
                                           "SenderError",
                                           "MessageSender",
                                           "Io",
                                           "WebViewError",
                                           "HttpError",
                                           "ProxyEndpointCreationFailed",
                                           "WindowHandleError",
                                           "UnsupportedWindowHandle",
                                           "Utf8Error",
                                           "NotMainThread",
                                           "CustomProtocolTaskInvalid",
                                           "UrlSchemeRegisterError",
                                           "DuplicateCustomProtocol",
                                           "ContextDuplicateCustomProtocol"};
  std::string out = kNames[static_cast<int>(kind)];
  std::string args;
  // Puts the separator before each argument but the first.
  auto add = [&](const std::string& s) { args += (args.empty() ? "" : ", ") + s; };
  if (!text.empty()) add("\"" + text + "\"");
  if (!text2.empty()) add("\"" + text2 + "\"");
  if (number) add(std::to_string(*number));
  if (number2) add(std::to_string(*number2));
  // Only filled fields appear, and numbers are decimal: nul(3) gives "NulError(3)", and a kind
  // without payload gives its bare name.
  return args.empty() ? out : out + "(" + args + ")";
}

}  // namespace zib::webview

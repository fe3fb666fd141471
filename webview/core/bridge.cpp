/*
 * Builds the scripts injected into the program's own page and answers questions about that page's
 * origin. A call made through invoke is turned into JSON and dispatched as an event on the
 * document; the relay script listens for that event and hands its text to the native message
 * handler, and the answer comes back through __reply under a callback id. Both scripts are fixed
 * texts that rely on constants put in front of them, and both must get the same event name and
 * origin, or messages stop without an error.
 */
#include "webview/core/bridge.h"

#include "platform/core/app.h"
#include "platform/core/json.h"

namespace zib::webview {
namespace {

// Quotes text as a JavaScript literal by dumping it as JSON. The true argument escapes everything
// outside ASCII, and the replace handler substitutes invalid UTF-8 where the default would throw.
std::string js_string(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', true, Json::error_handler_t::replace);
}

// The page side of docs/bridge.md. Replies arrive through __reply(id, value).
constexpr std::string_view kPageBridge = R"JS((() => {
  "use strict";
  if (window.top !== window || location.origin !== ORIGIN) return;
  const doc = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const NewCustomEvent = CustomEvent;
  const stringify = JSON.stringify;
  const Encoder = TextEncoder;
  const freeze = Object.freeze;
  const define = Object.defineProperty;
  const send = (text) => {
    dispatch.call(doc, new NewCustomEvent(EVENT, { detail: String(text) }));
  };
  define(window, "ipc", { value: freeze({ postMessage: (text) => send(text) }) });

  const callbacks = new Map();
  let nextId = (crypto.getRandomValues(new Uint32Array(1))[0] % 0x40000000) + 1;
  const transformCallback = (fn, once = false) => {
    const id = nextId++;
    callbacks.set(id, { fn, once: !!once });
    return id;
  };
  const unregisterCallback = (id) => {
    callbacks.delete(id);
  };
  const toBase64 = (bytes) => {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const fromBase64 = (text) => {
    const raw = atob(text);
    const out = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
    return out;
  };
  const toWire = (args) => {
    if (args instanceof ArrayBuffer) return { __bytes: toBase64(new Uint8Array(args)) };
    if (ArrayBuffer.isView(args))
      return { __bytes: toBase64(new Uint8Array(args.buffer, args.byteOffset, args.byteLength)) };
    return args;
  };
  const fromWire = (value) =>
    value !== null && typeof value === "object" && !Array.isArray(value) &&
    typeof value.__bytes === "string" && Object.keys(value).length === 1
      ? fromBase64(value.__bytes)
      : value;
  const __reply = (id, value) => {
    const entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    entry.fn(fromWire(value));
  };
  const invoke = (cmd, args = {}) =>
    new Promise((resolve, reject) => {
      const ok = transformCallback((value) => {
        callbacks.delete(fail);
        resolve(value);
      }, true);
      const fail = transformCallback((error) => {
        callbacks.delete(ok);
        reject(error);
      }, true);
      try {
        const text = stringify({ cmd, callback: ok, error: fail, payload: toWire(args), key: KEY });
        // The program drops larger messages unanswered: refuse them here, with a reason.
        if (text.length * 3 > MAX_BYTES && new Encoder().encode(text).length > MAX_BYTES)
          throw new RangeError("the call to " + cmd + " is too large to send");
        send(text);
      } catch (error) {
        callbacks.delete(ok);
        callbacks.delete(fail);
        reject(error);
      }
    });
  define(window, "__ZIB_INTERNALS__", {
    value: freeze({
      invoke,
      transformCallback,
      unregisterCallback,
      __reply,
      metadata: freeze({ currentWindow: freeze({ label: LABEL }) }),
    }),
  });
  define(window, "__ZIB_SHELL__", { value: true });
})();
)JS";

// The page's event is dispatched on the document and does not bubble, so a listener on the window
// sees it only in the capture phase; that is why the last argument is true. Without a registered
// handler the script ends and adds no listener.
constexpr std::string_view kRelay = R"JS((() => {
  "use strict";
  if (window.top !== window || location.origin !== ORIGIN) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers[HANDLER];
  if (!handler) return;
  window.addEventListener(EVENT, (event) => {
    const text = event.detail;
    if (typeof text === "string") handler.postMessage(text);
  }, true);
})();
)JS";

}  // namespace

// Puts the constants first, since kPageBridge reads them as free names, then the bridge, then the
// service scripts, which can therefore use what the bridge defined.
std::string page_bridge_script(std::string_view origin, std::string_view channel_key, std::string_view window_label,
                               std::string_view service_scripts) {
  // MAX_BYTES comes from the limit in App, so the page's check follows it. The page multiplies the
  // text's length by 3 because one UTF-16 unit takes at most 3 bytes in UTF-8; only texts that
  // might exceed the limit are encoded to be measured.
  std::string out = "const ORIGIN = " + js_string(origin) + ", EVENT = " + js_string(kRelayEvent) +
                    ", KEY = " + js_string(channel_key) + ", LABEL = " + js_string(window_label) +
                    ", MAX_BYTES = " + std::to_string(App::kMaxMessageBytes) + ";\n";
  out += kPageBridge;
  if (!service_scripts.empty()) {
    // The return in kPageBridge leaves only its own function, so the frame and origin test is
    // repeated here for the service scripts.
    out += "if (window.top === window && location.origin === ORIGIN) {\n";
    out += service_scripts;
    out += "\n}\n";
  }
  // One block scope keeps the constants out of the page's globals.
  return "{\n" + out + "}\n";
}

std::string relay_script(std::string_view origin) {
  return "{\nconst ORIGIN = " + js_string(origin) + ", EVENT = " + js_string(kRelayEvent) +
         ", HANDLER = " + js_string(kMessageHandler) + ";\n" + std::string(kRelay) + "}\n";
}

std::string own_origin(std::string_view host, unsigned port) {
  return "http://" + std::string(host) + ":" + std::to_string(port);
}

bool is_own_address(std::string_view origin, std::string_view address) {
  // Every address starts with an empty string, so without this line an address such as "/x" would
  // pass.
  if (origin.empty()) return false;
  if (address == origin) return true;
  if (!address.starts_with(origin)) return false;
  char next = address.size() > origin.size() ? address[origin.size()] : '\0';
  return next == '/' || next == '?' || next == '#';
}

std::string origin_pattern(std::string_view origin) {
  // Patterns match scheme and host only; the scripts check the port themselves.
  std::string_view rest = origin;
  std::size_t host_start = rest.find("://");
  host_start = host_start == std::string_view::npos ? 0 : host_start + 3;
  std::size_t colon = rest.find(':', host_start);
  return std::string(rest.substr(0, colon)) + "/*";
}

}  // namespace zib::webview

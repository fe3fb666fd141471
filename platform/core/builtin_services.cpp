/*
 * Answers the page's calls about events, resources, the application and its window. Each service
 * is a thin shell over a constant table: `handle` gives the table to `serve`, which finds the row,
 * checks the arguments, runs the handler on the caller's thread and answers, or returns false when
 * no row has that name. A handler must therefore ask for its arguments by the key and kind its row
 * declares, and it returns a value or an error instead of using the resolver itself. The services
 * keep no state of their own; what they change is reached through App.
 */
#include "platform/core/builtin_services.h"

#include <array>

#include "platform/core/app.h"
#include "platform/core/command_row.h"
#include "platform/core/events.h"

namespace zib {
namespace {

using Handler = Result<Answer> (*)(App&, Invocation&, Args&);

// `key` of `object` when it is a string; nothing for a missing key or another type.
std::optional<std::string> text_member(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Binds the listener to a label only for a target of kind "AnyLabel" whose label is a string. Any
// other target, or none, leaves it unbound, so that it hears the event whichever label it is sent
// to. The answer is the id that `unlisten` expects as `eventId`.
Result<Answer> listen(App& app, Invocation& inv, Args& a) {
  std::optional<std::string> target;
  if (const Json* t = a.opt_value("target"); t && text_member(*t, "kind") == "AnyLabel")
    target = text_member(*t, "label");
  // The listener is filed under the calling window, whatever the arguments say, so that it can be
  // dropped together with that window's page.
  return Json(app.events().listen(a.text("event"), inv.window_label, target, a.u32("handler")));
}

Result<Answer> unlisten(App& app, Invocation&, Args& a) {
  // The outcome is not passed on: removing a listener that is already gone answers null, just as a
  // first removal does.
  app.events().unlisten(a.text("event"), a.u32("eventId"));
  return Json();
}

Result<Answer> emit(App& app, Invocation&, Args& a) {
  // Event names the program keeps for itself are refused, or a page could send other listeners an
  // event that looks like the program's own.
  if (app.is_native_event(a.text("event"))) return err("event " + a.text("event") + " is sent by the program only");
  const Json* payload = a.opt_value("payload");
  // Listeners get JSON null when the call carried no payload.
  app.emit(a.text("event"), payload ? *payload : Json());
  return Json();
}

Result<Answer> emit_to(App& app, Invocation&, Args& a) {
  if (app.is_native_event(a.text("event"))) return err("event " + a.text("event") + " is sent by the program only");
  const Json* payload = a.opt_value("payload");
  const Json* target = a.opt_value("target");
  // No label (kind "Any"): every window.
  bool labelled = target && target->is_object() && target->contains("label");
  // Three cases meet here: no label gives an empty text, a string label gives that string, and a
  // label of another type gives nothing. A target of {"label": 5} is thus refused on the next line
  // instead of going out to every window.
  std::optional<std::string> label = labelled ? text_member(*target, "label") : std::string();
  if (!label) return err("invalid args for command emit_to: expected `target.label` as a string");
  app.emit_to(*label, a.text("event"), payload ? *payload : Json());
  return Json();
}

// With Refusal::Whole these texts are the entire error, so a missing `event` and an unfit
// `handler` read the same to the page. The specs keep only views of them, so they need static
// storage.
constexpr std::string_view kListenRefusal = "invalid args for command listen: expected `event` and `handler`";
constexpr std::string_view kUnlistenRefusal = "invalid args for command unlisten: expected `event` and `eventId`";
constexpr std::string_view kEmitRefusal = "invalid args for command emit: expected `event`";
constexpr std::string_view kEmitToRefusal = "invalid args for command emit_to: expected `event`";

// The table is built at compile time, so a row with more than ArgList::kMax arguments does not
// compile instead of writing past the array.
constexpr auto kEventCommands = std::to_array<CommandRow<Handler>>({
    {"listen",
     {{"event", Arg::Text, kListenRefusal, Refusal::Whole},
      {"handler", Arg::U32, kListenRefusal, Refusal::Whole},
      {"target", Arg::OptValue}},
     Thread::Caller,
     listen},
    {"unlisten",
     {{"event", Arg::Text, kUnlistenRefusal, Refusal::Whole}, {"eventId", Arg::U32, kUnlistenRefusal, Refusal::Whole}},
     Thread::Caller,
     unlisten},
    {"emit", {{"event", Arg::Text, kEmitRefusal, Refusal::Whole}, {"payload", Arg::OptValue}}, Thread::Caller, emit},
    {"emit_to",
     {{"event", Arg::Text, kEmitToRefusal, Refusal::Whole}, {"payload", Arg::OptValue}, {"target", Arg::OptValue}},
     Thread::Caller,
     emit_to},
});

class EventService final : public Service {
 public:
  std::string name() const override { return "event"; }
  std::vector<std::string_view> commands() const override { return row_names(kEventCommands); }
  bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    // `inv` is passed twice: `serve` takes the arguments and the resolver from the first, and the
    // second goes on to the handler as context after `app`.
    return serve(kEventCommands, command, inv, app, inv);
  }
};

// An id that the resource table does not close is an error that names it, such as "resource id 7
// is invalid".
Result<Answer> close(App& app, Invocation&, Args& a) {
  if (!app.resources().close(a.u32("rid"))) return err("resource id " + std::to_string(a.u32("rid")) + " is invalid");
  return Json();
}

// The refusal here is only the reason, so the page reads "invalid args `rid` for command `close`:
// expected a resource id".
constexpr auto kResourceCommands = std::to_array<CommandRow<Handler>>({
    {"close", {{"rid", Arg::U32, "expected a resource id"}}, Thread::Caller, close},
});

class ResourcesService final : public Service {
 public:
  std::string name() const override { return "resources"; }
  std::vector<std::string_view> commands() const override { return row_names(kResourceCommands); }
  bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    return serve(kResourceCommands, command, inv, app, inv);
  }
};

// What the program says about itself; none takes an argument.
constexpr auto kAppCommands = std::to_array<CommandRow<Handler>>({
    {"version",
     {},
     Thread::Caller,
     [](App& app, Invocation&, Args&) -> Result<Answer> { return Json(app.info().version); }},
    {"name", {}, Thread::Caller, [](App& app, Invocation&, Args&) -> Result<Answer> { return Json(app.info().name); }},
    {"identifier",
     {},
     Thread::Caller,
     [](App& app, Invocation&, Args&) -> Result<Answer> { return Json(app.info().identifier); }},
    {"shell_version",
     {},
     Thread::Caller,
     [](App& app, Invocation&, Args&) -> Result<Answer> { return Json(app.info().shell_version); }},
    {"bundle_type", {}, Thread::Caller, [](App&, Invocation&, Args&) -> Result<Answer> { return Json(nullptr); }},
    {"supports_multiple_windows",
     {},
     Thread::Caller,
     [](App&, Invocation&, Args&) -> Result<Answer> { return Json(false); }},
});

class AppService final : public Service {
 public:
  std::string name() const override { return "app"; }
  std::vector<std::string_view> commands() const override { return row_names(kAppCommands); }
  bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    return serve(kAppCommands, command, inv, app, inv);
  }
};

// The window named by `label`, or the caller's own when it names none.
std::string window_of(const Invocation& inv, const Args& a) { return a.opt_text("label").value_or(inv.window_label); }

// The program may run without a window control. The three window handlers then still succeed: this
// one answers false, `set_fullscreen` changes nothing and `inner_size` answers zero for both
// sides.
Result<Answer> is_fullscreen(App& app, Invocation& inv, Args& a) {
  WindowControl* control = app.window_control();
  return Json(control ? control->is_fullscreen(window_of(inv, a)) : false);
}

Result<Answer> set_fullscreen(App& app, Invocation& inv, Args& a) {
  if (WindowControl* control = app.window_control()) control->set_fullscreen(window_of(inv, a), a.flag("value"));
  return Json();
}

Result<Answer> inner_size(App& app, Invocation& inv, Args& a) {
  WindowControl* control = app.window_control();
  return control ? control->inner_size(window_of(inv, a)) : Json{{"width", 0}, {"height", 0}};
}

// As LooseText, a label that is not a string counts as absent, and `window_of` then falls back to
// the caller's own window instead of failing the call.
constexpr ArgSpec kLabel{"label", Arg::LooseText};

constexpr auto kWindowCommands = std::to_array<CommandRow<Handler>>({
    {"is_fullscreen", {kLabel}, Thread::Caller, is_fullscreen},
    {"set_fullscreen", {kLabel, {"value", Arg::Bool, "expected a boolean"}}, Thread::Caller, set_fullscreen},
    {"inner_size", {kLabel}, Thread::Caller, inner_size},
});

class WindowService final : public Service {
 public:
  std::string name() const override { return "window"; }
  std::vector<std::string_view> commands() const override { return row_names(kWindowCommands); }
  bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    return serve(kWindowCommands, command, inv, app, inv);
  }
};

}  // namespace

// The service classes are local to this source, so callers get and own them only as Service.
std::unique_ptr<Service> make_event_service() { return std::make_unique<EventService>(); }
std::unique_ptr<Service> make_resources_service() { return std::make_unique<ResourcesService>(); }
std::unique_ptr<Service> make_app_service() { return std::make_unique<AppService>(); }
std::unique_ptr<Service> make_window_service() { return std::make_unique<WindowService>(); }

}  // namespace zib

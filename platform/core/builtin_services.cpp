#include "platform/core/builtin_services.h"

#include "platform/core/app.h"
#include "platform/core/events.h"

namespace zib {
namespace {

const Json* field(const Invocation& inv, const char* key) {
  if (!inv.args.is_json() || !inv.args.json().is_object()) return nullptr;
  auto it = inv.args.json().find(key);
  return it == inv.args.json().end() ? nullptr : &*it;
}

std::optional<std::uint32_t> u32_field(const Invocation& inv, const char* key) {
  const Json* v = field(inv, key);
  if (!v || !v->is_number_integer() || v->get<std::int64_t>() < 0 || v->get<std::uint64_t>() > 0xFFFFFFFFull)
    return std::nullopt;
  return v->get<std::uint32_t>();
}

std::optional<std::string> text_field(const Invocation& inv, const char* key) {
  const Json* v = field(inv, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

// `key` of `object` when it is a string; nothing for a missing key or another type.
std::optional<std::string> text_member(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

class EventService final : public Service {
 public:
  std::string name() const override { return "event"; }
  std::vector<std::string_view> commands() const override { return {"listen", "unlisten", "emit", "emit_to"}; }
  bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    if (command == "listen") {
      auto event = text_field(inv, "event");
      auto handler = u32_field(inv, "handler");
      if (!event || !handler) {
        inv.resolver.reject("invalid args for command listen: expected `event` and `handler`");
        return true;
      }
      std::optional<std::string> target;
      if (const Json* t = field(inv, "target"); t && text_member(*t, "kind") == "AnyLabel")
        target = text_member(*t, "label");
      inv.resolver.resolve(app.events().listen(*event, inv.window_label, target, *handler));
      return true;
    }
    if (command == "unlisten") {
      auto event = text_field(inv, "event");
      auto id = u32_field(inv, "eventId");
      if (!event || !id) {
        inv.resolver.reject("invalid args for command unlisten: expected `event` and `eventId`");
        return true;
      }
      app.events().unlisten(*event, *id);
      inv.resolver.resolve(nullptr);
      return true;
    }
    if (command == "emit" || command == "emit_to") {
      auto event = text_field(inv, "event");
      if (!event) {
        inv.resolver.reject("invalid args for command " + command + ": expected `event`");
        return true;
      }
      if (app.is_native_event(*event)) {
        inv.resolver.reject("event " + *event + " is sent by the program only");
        return true;
      }
      const Json* payload = field(inv, "payload");
      Json value = payload ? *payload : Json();
      if (command == "emit_to") {
        const Json* target = field(inv, "target");
        // No label (kind "Any"): every window.
        bool labelled = target && target->is_object() && target->contains("label");
        std::optional<std::string> label = labelled ? text_member(*target, "label") : std::string();
        if (!label) {
          inv.resolver.reject("invalid args for command emit_to: expected `target.label` as a string");
          return true;
        }
        app.emit_to(*label, *event, value);
      } else {
        app.emit(*event, value);
      }
      inv.resolver.resolve(nullptr);
      return true;
    }
    return false;
  }
};

class ResourcesService final : public Service {
 public:
  std::string name() const override { return "resources"; }
  std::vector<std::string_view> commands() const override { return {"close"}; }
  bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    if (command != "close") return false;
    auto rid = u32_field(inv, "rid");
    if (!rid) {
      inv.resolver.reject("invalid args `rid` for command `close`: expected a resource id");
      return true;
    }
    if (!app.resources().close(*rid)) {
      inv.resolver.reject("resource id " + std::to_string(*rid) + " is invalid");
      return true;
    }
    inv.resolver.resolve(nullptr);
    return true;
  }
};

class AppService final : public Service {
 public:
  std::string name() const override { return "app"; }
  std::vector<std::string_view> commands() const override {
    return {"version", "name", "identifier", "shell_version", "bundle_type", "supports_multiple_windows"};
  }
  bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    const auto& info = app.info();
    if (command == "version") inv.resolver.resolve(info.version);
    else if (command == "name") inv.resolver.resolve(info.name);
    else if (command == "identifier") inv.resolver.resolve(info.identifier);
    else if (command == "shell_version") inv.resolver.resolve(info.shell_version);
    else if (command == "bundle_type") inv.resolver.resolve(nullptr);
    else if (command == "supports_multiple_windows") inv.resolver.resolve(false);
    else return false;
    return true;
  }
};

class WindowService final : public Service {
 public:
  std::string name() const override { return "window"; }
  std::vector<std::string_view> commands() const override { return {"is_fullscreen", "set_fullscreen", "inner_size"}; }
  bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    WindowControl* control = app.window_control();
    std::string label = text_field(inv, "label").value_or(inv.window_label);
    if (command == "is_fullscreen") {
      inv.resolver.resolve(control ? control->is_fullscreen(label) : false);
      return true;
    }
    if (command == "set_fullscreen") {
      const Json* value = field(inv, "value");
      if (!value || !value->is_boolean()) {
        inv.resolver.reject("invalid args `value` for command `set_fullscreen`: expected a boolean");
        return true;
      }
      if (control) control->set_fullscreen(label, value->get<bool>());
      inv.resolver.resolve(nullptr);
      return true;
    }
    if (command == "inner_size") {
      inv.resolver.resolve(control ? control->inner_size(label) : Json{{"width", 0}, {"height", 0}});
      return true;
    }
    return false;
  }
};

}  // namespace

std::unique_ptr<Service> make_event_service() { return std::make_unique<EventService>(); }
std::unique_ptr<Service> make_resources_service() { return std::make_unique<ResourcesService>(); }
std::unique_ptr<Service> make_app_service() { return std::make_unique<AppService>(); }
std::unique_ptr<Service> make_window_service() { return std::make_unique<WindowService>(); }

}  // namespace zib

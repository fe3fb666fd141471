/*
 * Drives an App the way a page does, with raw message text, and checks what reaches the recording
 * sink. Each channel test builds a Fixture, which wires a small access list, an echo service and a
 * deliberately faulty command handler into one App. Messages sent through it carry callback 1 and
 * error 2, so the recorded number tells success from failure. The last two tests use Resolver and
 * ResourceTable directly, without an App.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/app.h"
#include "platform/core/events.h"
#include "platform/tests/test_app.h"

namespace zib {
namespace {

// Admits "plugin:echo|say" and the event commands for window "main" only.
class TestAcl final : public Acl {
 public:
  // An empty scope list is a grant without scopes, while nullopt is a refusal. "missing" and
  // "ghost" are granted on purpose, so that their failure in RefusalTexts must come from the
  // command lookup and not from the access list.
  std::optional<std::vector<Scope>> admit(std::string_view key, std::string_view label) const override {
    if (label != "main") return std::nullopt;
    if (key == "plugin:echo|say" || key == "plugin:echo|missing" || key == "plugin:echo|ghost" ||
        key.rfind("plugin:event|", 0) == 0)
      return std::vector<Scope>{};
    return std::nullopt;
  }
};

class EchoService final : public Service {
 public:
  std::string name() const override { return "echo"; }
  std::vector<std::string_view> commands() const override { return {"say"}; }
  bool handle(App&, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    // "ghost" is answered but not listed among the service's commands: no grant reaches it.
    if (command == "ghost") {
      inv.resolver.resolve("reached");
      return true;
    }
    // Returning false says the command is not this service's; nothing is answered through the
    // resolver in that case.
    if (command != "say") return false;
    inv.resolver.resolve(inv.args.json());
    return true;
  }
};

// The command handler captures `this` to count calls, so a Fixture must stay where it was
// constructed for as long as its App is in use.
struct Fixture {
  std::shared_ptr<testing::RecordingSink> sink = std::make_shared<testing::RecordingSink>();
  int handled = 0;
  std::unique_ptr<App> app;
  explicit Fixture(std::string key = "0123456789abcdefghij") {
    AppBuilder builder(key);
    builder.service(std::make_unique<EchoService>());
    // Reserves this event name for the program; ThePageCannotSendTheProgramsOwnEvents depends on
    // it.
    builder.native_events({"program-only"});
    builder.command_handler([this](App&, Invocation& inv) {
      if (inv.command == "throws") throw std::runtime_error("handler failed");
      // Throws when "n" is missing and also when it is not a string, which gives two different
      // failures inside a handler from one command.
      if (inv.command == "wrong_type") return inv.args.json().at("n").get<std::string>().empty();
      if (inv.command != "ping") return false;
      // The count shows whether the handler ran at all, which an empty sink alone would not prove.
      ++handled;
      inv.resolver.resolve("pong");
      return true;
    });
    app = builder.build(AppInfo{"ZibTV", "1.2.0", "app.zibtv.test"}, std::make_shared<TestAcl>());
    app->set_page_sink(sink);
  }
  void send(const Json& message) { app->handle_page_message("main", message.dump()); }
};

// The key defaults to the one Fixture uses, so a test passes another only when it wants the
// message dropped.
Json message(std::string cmd, Json payload, std::string key = "0123456789abcdefghij") {
  return Json{{"cmd", std::move(cmd)}, {"callback", 1}, {"error", 2}, {"payload", std::move(payload)}, {"key", key}};
}

TEST(CommandChannel, RoutesProgramAndServiceCommands) {
  Fixture f;
  f.send(message("ping", Json::object()));
  f.send(message("plugin:echo|say", Json{{"a", 1}}));
  auto calls = f.sink->calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].callback, 1u);
  EXPECT_EQ(calls[0].value, "pong");
  EXPECT_EQ(calls[1].value, (Json{{"a", 1}}));
}

TEST(CommandChannel, DropsMessagesWithoutTheKey) {
  Fixture f;
  // The three cases are a key of the right length that differs in its last character, an empty
  // key, and no key field at all.
  for (const auto& bad : {message("ping", {}, "0123456789abcdefghiX"), message("ping", {}, ""),
                          Json{{"cmd", "ping"}, {"callback", 1}, {"error", 2}}}) {
    f.send(bad);
  }
  // The first text does not parse; the second is valid JSON but not an object.
  f.app->handle_page_message("main", "not json");
  f.app->handle_page_message("main", "[1,2]");
  EXPECT_EQ(f.handled, 0);
  EXPECT_TRUE(f.sink->calls().empty());
}

// The message is joined as plain text because some payloads, such as invalid UTF-8, could not be
// produced by dumping a Json value.
std::string framed(const std::string& cmd, const std::string& payload_text) {
  return R"({"cmd":")" + cmd + R"(","callback":1,"error":2,"payload":)" + payload_text +
         R"(,"key":"0123456789abcdefghij"})";
}

// A depth of 3 gives "[[[]]]": valid JSON that strains anything working through it recursively.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Whatever a page sends, the program keeps running and the next command works.
TEST(CommandChannel, AHostileMessageIsAnsweredOrRefusedAndTheNextOneWorks) {
  // Refused means no reply at all, Failed a reply to the error callback 2, and Answered a reply to
  // callback 1.
  enum Outcome { Refused, Failed, Answered };
  struct Case {
    std::string name;
    std::string text;
    Outcome outcome;
  };
  const std::vector<Case> cases{
      {"numeric target kind", framed("plugin:event|listen", R"({"event":"a","handler":3,"target":{"kind":1}})"),
       Answered},
      {"target of the wrong shape", framed("plugin:event|listen", R"({"event":"a","handler":3,"target":[1]})"),
       Answered},
      {"numeric target label",
       framed("plugin:event|emit_to", R"({"event":"a","target":{"kind":"AnyLabel","label":5}})"), Failed},
      {"numeric event", framed("plugin:event|emit", R"({"event":5})"), Failed},
      {"handler that throws", framed("throws", "{}"), Failed},
      {"handler reading a missing field", framed("wrong_type", "{}"), Failed},
      {"handler reading a field of another type", framed("wrong_type", R"({"n":1})"), Failed},
      {"array nested 100,000 deep", framed("plugin:echo|say", nested(100000)), Failed},
      {"64 MB message", framed("plugin:echo|say", "\"" + std::string(64u << 20, 'x') + "\""), Refused},
      {"invalid UTF-8", framed("plugin:echo|say", "\"\xff\xfe\""), Refused},
      {"numeric callback out of range", R"({"cmd":"ping","callback":-1,"error":2,"key":"0123456789abcdefghij"})",
       Refused},
  };
  // A new App for each case keeps the damage of one message from hiding or causing the failure of
  // another.
  for (const auto& c : cases) {
    Fixture f;
    f.app->handle_page_message("main", c.text);
    auto calls = f.sink->calls();
    if (c.outcome == Refused) {
      EXPECT_TRUE(calls.empty()) << c.name;
    } else {
      ASSERT_EQ(calls.size(), 1u) << c.name;
      EXPECT_EQ(calls[0].callback, c.outcome == Answered ? 1u : 2u) << c.name << ": " << calls[0].value.dump();
    }
    // The earlier reply is cleared, so the single call expected next can only be the answer to
    // this ping.
    f.sink->clear();
    f.send(message("ping", Json::object()));
    ASSERT_EQ(f.sink->calls().size(), 1u) << c.name;
    EXPECT_EQ(f.sink->calls()[0].value, "pong") << c.name;
  }
}

TEST(CommandChannel, RefusalTexts) {
  Fixture f;
  struct Case {
    std::string command;
    std::string window;
    std::string error;
  };
  // The window and grant decide first for "plugin:name|command" keys, hence "not allowed" for an
  // unknown plugin. "plugin:echo" has no "|" and gets the same "not found" text as the unknown
  // program command "Ping", whose capital letter matters.
  for (const auto& c : std::vector<Case>{
           {"Ping", "main", "Command Ping not found"},
           // Granted, but no such command: the grant reaches nothing.
           {"plugin:echo|missing", "main", "Command plugin:echo|missing not found"},
           {"plugin:echo|ghost", "main", "Command plugin:echo|ghost not found"},
           {"plugin:echo|say", "other", "Command plugin:echo|say not allowed by ACL"},
           {"plugin:nope|x", "main", "Command plugin:nope|x not allowed by ACL"},
           {"plugin:echo", "main", "Command plugin:echo not found"},
       }) {
    auto a = testing::call(*f.app, c.command, Json::object(), c.window);
    EXPECT_FALSE(a.ok) << c.command;
    EXPECT_EQ(a.value, c.error) << c.command;
  }
}

TEST(CommandChannel, EventsReachListenersOfTheirTarget) {
  Fixture f;
  // One listener accepts any target, the other only the label "other". The handler numbers 7 and 8
  // show in the sink which of them was called.
  auto any = testing::call(*f.app, "plugin:event|listen",
                           Json{{"event", "tick"}, {"target", {{"kind", "Any"}}}, {"handler", 7}});
  auto other =
      testing::call(*f.app, "plugin:event|listen",
                    Json{{"event", "tick"}, {"target", {{"kind", "AnyLabel"}, {"label", "other"}}}, {"handler", 8}});
  ASSERT_TRUE(any.ok);
  ASSERT_TRUE(other.ok);
  // A plain emit reaches the "Any" listener but not the one bound to a label, so one call is
  // expected. The emit_to further down reaches both.
  f.app->emit("tick", Json{{"n", 1}});
  auto calls = f.sink->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].callback, 7u);
  EXPECT_EQ(calls[0].value["payload"], (Json{{"n", 1}}));
  EXPECT_EQ(calls[0].value["event"], "tick");

  f.sink->clear();
  f.app->emit_to("other", "tick", 2);
  EXPECT_EQ(f.sink->calls().size(), 2u);

  f.sink->clear();
  // The answer to "listen" is the id that "unlisten" needs. Once the "Any" listener is gone a
  // plain emit reaches nobody, although the labelled one is still registered.
  auto un = testing::call(*f.app, "plugin:event|unlisten", Json{{"event", "tick"}, {"eventId", any.value}});
  ASSERT_TRUE(un.ok);
  f.app->emit("tick", 3);
  EXPECT_TRUE(f.sink->calls().empty());
}

// The page's process died: what it held goes, what outlives a page stays for the reloaded one.
TEST(CommandChannel, ADeadPageLeavesNoListenersOrRequestsBehind) {
  // Two of these differ only in outlives_page(), so that flag alone decides which one page_gone
  // closes. The counter is shared, and a final value of 1 means exactly one was closed.
  struct Held : Resource {
    bool keep;
    int* closes;
    Held(bool k, int* c) : keep(k), closes(c) {}
    void on_close() override { ++*closes; }
    bool outlives_page() const override { return keep; }
  };
  Fixture f;
  ASSERT_TRUE(testing::call(*f.app, "plugin:event|listen", Json{{"event", "tick"}, {"handler", 7}}).ok);
  int closes = 0;
  Rid request = f.app->resources().add(std::make_shared<Held>(false, &closes));
  Rid store = f.app->resources().add(std::make_shared<Held>(true, &closes));
  f.app->page_gone("main");
  // The listener registered above would have received this event, so an empty sink shows that it
  // went with the page.
  f.app->emit("tick", 1);
  EXPECT_TRUE(f.sink->calls().empty());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(f.app->resources().get_any(request));
  EXPECT_TRUE(f.app->resources().get_any(store));
}

TEST(CommandChannel, ThePageCannotSendTheProgramsOwnEvents) {
  Fixture f;
  ASSERT_TRUE(testing::call(*f.app, "plugin:event|listen", Json{{"event", "program-only"}, {"handler", 7}}).ok);
  // Listening to a reserved name is allowed; only sending it is refused, and both emit commands
  // have to enforce that.
  for (const char* command : {"plugin:event|emit", "plugin:event|emit_to"}) {
    auto a = testing::call(*f.app, command, Json{{"event", "program-only"}, {"target", {{"kind", "Any"}}}});
    EXPECT_FALSE(a.ok) << command;
  }
  EXPECT_TRUE(f.sink->calls().empty());
  // The program's own emit does arrive, which shows that the silence before it came from the
  // refusal and not from a listener that was never registered.
  f.app->emit("program-only", 1);
  EXPECT_EQ(f.sink->calls().size(), 1u);
}

TEST(Resolver, AnswersOnceAndFailsWhenDropped) {
  std::vector<Reply> replies;
  {
    Resolver r([&](Reply reply) { replies.push_back(std::move(reply)); });
    // Copies share one answer: the copy resolves first, so the later reject through the original
    // is ignored. The block ends both before the replies are counted, so their destruction is
    // shown to add no second reply.
    Resolver copy = r;
    copy.resolve(1);
    r.reject("late");
  }
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].ok);

  replies.clear();
  {
    // Destroyed without an answer, the resolver sends a failed reply itself, so the caller is not
    // left waiting.
    Resolver dropped([&](Reply reply) { replies.push_back(std::move(reply)); });
  }
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].ok);
}

TEST(ResourceTable, ClosesOnce) {
  struct Counted : Resource {
    int* closes;
    explicit Counted(int* c) : closes(c) {}
    void on_close() override { ++*closes; }
  };
  ResourceTable table;
  int closes = 0;
  Rid a = table.add(std::make_shared<Counted>(&closes));
  EXPECT_TRUE(table.get<Counted>(a));
  EXPECT_TRUE(table.close(a));
  // The second close finds nothing and returns false without running on_close again, so the count
  // stays at 1 and the id no longer resolves.
  EXPECT_FALSE(table.close(a));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(table.get<Counted>(a));
}

}  // namespace
}  // namespace zib

/*
 * Runs argument lists through check_args against one table of declared kinds, then reads the
 * accepted values back by key and kind. One test goes on to the last step, where answer turns a
 * handler's result into a Reply. Payload is shared state here: the checked arguments refer to it
 * instead of holding a copy, so taking a value changes the payload.
 */
#include "platform/core/command_row.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zib {
namespace {

// Order counts, since the first entry that fails supplies the error. The optional third field
// replaces the reason after the "invalid args" prefix, as for rid; with Refusal::Whole it becomes
// the entire message, as for event.
constexpr ArgList kSpecs{{"name", Arg::Text},
                         {"rid", Arg::U32, "expected a resource id"},
                         {"event", Arg::OptText, "invalid args for command c: expected `event`", Refusal::Whole},
                         {"label", Arg::LooseText},
                         {"value", Arg::OptValue}};

TEST(CommandRow, TheFirstArgumentThatDoesNotFitAnswers) {
  struct Case {
    Json args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {Json::object(), "invalid args `name` for command `c`: command c missing required key name"},
      {Json{{"name", 1}}, "invalid args `name` for command `c`: invalid type: integer `1`, expected a string"},
      {Json{{"name", "n"}, {"rid", -1}}, "invalid args `rid` for command `c`: expected a resource id"},
      {Json{{"name", "n"}, {"rid", 1}, {"event", 5}}, "invalid args for command c: expected `event`"},
  };
  for (const auto& c : cases) {
    Payload payload{c.args};
    auto args = check_args("c", kSpecs, payload);
    ASSERT_FALSE(args) << c.args;
    EXPECT_EQ(args.error(), c.error);
  }
  Payload bytes{Bytes{1}};
  auto from_bytes = check_args("c", kSpecs, bytes);
  ASSERT_FALSE(from_bytes);
  EXPECT_EQ(from_bytes.error(),
            "invalid args `name` for command `c`: command c expected a value for key name but the IPC call used a "
            "bytes payload");
}

TEST(CommandRow, ValuesReachTheHandlerReadAndOptionalOnesMayBeAbsent) {
  Payload payload{Json{{"name", "n"}, {"rid", 7}, {"label", 3}, {"value", {{"big", "x"}}}}};
  auto args = check_args("c", kSpecs, payload);
  ASSERT_TRUE(args) << args.error();
  EXPECT_EQ(args->text("name"), "n");
  EXPECT_EQ(args->u32("rid"), 7u);
  EXPECT_FALSE(args->opt_text("event"));
  EXPECT_FALSE(args->opt_text("label"));  // not a text: as if absent, never refused
  ASSERT_NE(args->opt_value("value"), nullptr);
  EXPECT_EQ(*args->opt_value("value"), (Json{{"big", "x"}}));
  // A key the row does not declare, or asked for as another kind, is the table's fault.
  EXPECT_THROW((void)args->text("rid"), std::logic_error);
  EXPECT_THROW((void)args->text("other"), std::logic_error);
}

TEST(CommandRow, AValueIsMovedOutOfTheCall) {
  constexpr ArgList specs{{"value", Arg::Value}};
  Payload payload{Json{{"value", std::string(1000, 'x')}}};
  auto args = check_args("c", specs, payload);
  ASSERT_TRUE(args);
  // take empties the slot inside payload, which is why the next line finds null there.
  EXPECT_EQ(args->take("value").get<std::string>().size(), 1000u);
  EXPECT_TRUE(payload.json()["value"].is_null());
}

TEST(CommandRow, OneFunctionAnswers) {
  std::vector<Reply> replies;
  // Each call builds a fresh Resolver that appends to replies. It is a temporary, gone at the end
  // of its statement, so the Later case has already added its failed reply when the size is
  // checked.
  auto resolver = [&] { return Resolver([&](Reply r) { replies.push_back(std::move(r)); }); };
  answer(resolver(), Result<Answer>(Json(1)));
  answer(resolver(), Result<Answer>(err("no")));
  answer(resolver(), Result<Answer>(Later{}));  // answered by whoever kept the resolver: here, nobody
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_TRUE(replies[0].ok);
  EXPECT_EQ(std::get<Json>(replies[0].value), 1);
  EXPECT_FALSE(replies[1].ok);
  EXPECT_EQ(std::get<Json>(replies[1].value), "no");
  EXPECT_FALSE(replies[2].ok);  // a call nobody answered fails when its last copy goes
}

}  // namespace
}  // namespace zib

/*
 * Sends calls through PageCallRouter as a page would and checks both the answer and which service,
 * if any, was reached. RecordingServices plays the host, and the lambda given to the router plays
 * the program's own dispatcher, which knows a single command. The fixture's call() serves commands
 * that answer before route returns; the save dialog tests call route themselves and finish the
 * dialog by hand. The last test leaves the router out and checks the rule the others lean on: a
 * Reply answers once, even when its holder drops it.
 */
#include "host/page_calls.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <type_traits>

namespace pindle {

// Declared in pindle and not in the unnamed namespace below, so that argument-dependent lookup
// finds it from inside gtest and from the comparison of two vectors of answers.
bool operator==(const CommandAnswer& a, const CommandAnswer& b) { return a.resolved == b.resolved && a.json == b.json; }
// gtest finds this by the same lookup and prints a failed comparison as, for example, `rejected
// "not maximizable"`.
void PrintTo(const CommandAnswer& answer, std::ostream* out) {
  *out << (answer.resolved ? "resolved " : "rejected ") << answer.json;
}

namespace {

// Host services that show nothing: each call leaves its arguments in a public field, and the tests
// read those fields to tell whether a service was reached. The results are fixed or set by a test
// beforehand.
class RecordingServices : public HostServices {
 public:
  void show_save_dialog(const std::string& window_label, const SaveDialogOptions& options,
                        std::function<void(std::optional<std::string>)> done) override {
    dialog_window = window_label;
    dialog = options;
    // Keeping the callback leaves the page's call open. A test answers it by calling
    // finish_dialog, or loses it by clearing the field.
    finish_dialog = std::move(done);
  }
  void show_message(const std::string& window_label, const std::string& title, const std::string& message,
                    const std::string&) override {
    // The three texts are joined with bars, so an empty title shows as two bars in a row. The
    // fourth argument is not recorded.
    messages.push_back(window_label + "|" + title + "|" + message);
  }
  Status open_with_default_app(const std::string& address) override {
    opened.push_back(address);
    return open_result;
  }
  bool can_notify() override { return notifications; }
  Status notify(const std::string& title, const std::string& body) override {
    notified.push_back(title + "|" + body);
    return {};
  }
  Status start_dragging(const std::string& window_label) override {
    dragged.push_back(window_label);
    return {};
  }
  Status toggle_maximize(const std::string& window_label) override {
    maximized.push_back(window_label);
    // Fails on each call, whereas start_dragging succeeds, so one test sees both outcomes of a
    // window command.
    return Error{"not maximizable"};
  }

  std::string dialog_window;
  // Empty until a save dialog is asked for, which is how a test proves that none was opened.
  std::optional<SaveDialogOptions> dialog;
  std::function<void(std::optional<std::string>)> finish_dialog;
  std::vector<std::string> messages, opened, notified, dragged, maximized;
  // A default Status is a success; a test assigns an Error to make opening fail.
  Status open_result;
  bool notifications = true;
};

class PageCallTest : public ::testing::Test {
 protected:
  // Routes one call from an app page of `label`; its answer when it comes at once. The answers live
  // on past this call, so a reply that a service sends later lands in live memory.
  std::optional<CommandAnswer> call(const std::string& command, JsonValue args = JsonValue::object(),
                                    std::string label = "panel", bool app_page = true) {
    auto answers = std::make_shared<std::vector<CommandAnswer>>();
    router.route({command, std::move(args), {label, app_page}},
                 Reply([answers](CommandAnswer given) { answers->push_back(std::move(given)); }));
    EXPECT_LE(answers->size(), 1u);
    // No answer yet means the service still holds the reply. A reply that was dropped would
    // already have answered with an error.
    if (answers->empty()) return std::nullopt;
    return answers->front();
  }
  static CommandAnswer rejected(const std::string& text) { return rejected_with(text); }

  // Members are initialised in the order declared, and the router's constructor takes the table
  // and the services, while its lambda writes to own_requests. The router therefore has to stay
  // last.
  HostAccessTable table{app_capability()};
  RecordingServices services;
  std::vector<CommandRequest> own_requests;
  PageCallRouter router{table, services, [this](const CommandRequest& request) -> std::optional<CommandAnswer> {
                          own_requests.push_back(request);
                          if (request.name == "get_app_version") return resolved_with("3.1.7");
                          // No value means the dispatcher does not know the command; the router
                          // turns that into the "not found" rejection.
                          return std::nullopt;
                        }};
};

TEST_F(PageCallTest, OwnCommandsGoToTheDispatcherWithTheNativeLabel) {
  EXPECT_EQ(call("get_app_version", JsonValue::object(), "settings"), resolved_with("3.1.7"));
  ASSERT_EQ(own_requests.size(), 1u);
  // The label is the one handed to route beside the command, not something read from the page's
  // arguments.
  EXPECT_EQ(own_requests[0].window_label, "settings");
  EXPECT_EQ(call("no_such_command"), rejected("Command no_such_command not found"));
}

TEST_F(PageCallTest, RemotePagesAndUngrantedCommandsAreRefusedBeforeAnyService) {
  EXPECT_EQ(call("get_app_version", JsonValue::object(), "panel", false),
            rejected("Command get_app_version not allowed by ACL"));
  EXPECT_EQ(call("plugin:dialog|confirm", {{"message", "sure?"}}),
            rejected("Command plugin:dialog|confirm not allowed by ACL"));
  // The grant depends on the window: the same command with an https address is accepted from
  // "panel" in the shell test below.
  EXPECT_EQ(call("plugin:shell|open", {{"path", "https://example.com"}}, "settings"),
            rejected("Command plugin:shell|open not allowed by ACL"));
  // The call from the remote page named a command the dispatcher does know, so an empty list shows
  // that access is decided before dispatch.
  EXPECT_TRUE(own_requests.empty());
  EXPECT_TRUE(services.messages.empty());
  EXPECT_TRUE(services.opened.empty());
}

TEST_F(PageCallTest, GrantedButUnusedHostCommandsSayNotSupported) {
  // This command passes the access table but has no handler in the router, hence an error text
  // different from the ACL refusal.
  auto answer = call("plugin:window|title");
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, rejected("Host command plugin:window|title is not supported"));
}

TEST_F(PageCallTest, SaveDialogGetsFiltersAndProposedNameAndAnswersLater) {
  JsonValue args = {
      {"options",
       {{"filters", {{{"name", "Markdown"}, {"extensions", {"md"}}}}}, {"defaultPath", "tasks_2025-01-02.md"}}}};
  std::vector<CommandAnswer> answers;
  // The reply writes to a local vector, while services keeps the callback until the fixture goes.
  // Each dialog must be finished or cleared before the test body ends, or the late "unanswered"
  // reply would write to a dead vector.
  router.route({"plugin:dialog|save", args, {"notification", true}},
               Reply([&](const CommandAnswer& answer) { answers.push_back(answer); }));
  EXPECT_TRUE(answers.empty());
  ASSERT_TRUE(services.dialog);
  EXPECT_EQ(services.dialog_window, "notification");
  EXPECT_EQ(services.dialog->default_path, "tasks_2025-01-02.md");
  ASSERT_EQ(services.dialog->filters.size(), 1u);
  EXPECT_EQ(services.dialog->filters[0].name, "Markdown");
  EXPECT_EQ(services.dialog->filters[0].extensions, std::vector<std::string>{"md"});
  services.finish_dialog("/home/u/tasks.md");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], resolved_with("/home/u/tasks.md"));

  answers.clear();
  router.route({"plugin:dialog|save", JsonValue::object(), {"panel", true}},
               Reply([&](const CommandAnswer& answer) { answers.push_back(answer); }));
  // Cancelling is not an error: the call resolves with null, and the page tells it from a chosen
  // path by that.
  services.finish_dialog(std::nullopt);  // no options at all: an empty dialog, cancelled
  EXPECT_TRUE(services.dialog->filters.empty());
  EXPECT_EQ(answers, std::vector<CommandAnswer>{resolved_with(nullptr)});
}

TEST_F(PageCallTest, ADialogThatGoesWithoutAnAnswerStillAnswersThePage) {
  std::vector<CommandAnswer> answers;
  router.route({"plugin:dialog|save", JsonValue::object(), {"panel", true}},
               Reply([&](const CommandAnswer& answer) { answers.push_back(answer); }));
  EXPECT_TRUE(answers.empty());
  // Clearing the callback destroys the last holder of the reply, and the reply's destructor then
  // sends unanswered_call_error.
  services.finish_dialog = nullptr;
  EXPECT_EQ(answers, std::vector<CommandAnswer>{rejected(unanswered_call_error)});
}

TEST_F(PageCallTest, AChosenFileNameThatIsNotUtf8StillAnswers) {
  std::vector<CommandAnswer> answers;
  router.route({"plugin:dialog|save", JsonValue::object(), {"panel", true}},
               Reply([&](const CommandAnswer& answer) { answers.push_back(answer); }));
  services.finish_dialog(std::string("/home/u/\xff.md"));
  ASSERT_EQ(answers.size(), 1u);
  // The byte FF starts no UTF-8 character, so it becomes U+FFFD, the bytes EF BF BD, and the rest
  // of the path is kept. The page gets a valid JSON string instead of no answer.
  EXPECT_EQ(answers[0].json, "\"/home/u/\xEF\xBF\xBD.md\"");
}

TEST_F(PageCallTest, MessageShowsAndAnswersAtOnce) {
  EXPECT_EQ(call("plugin:dialog|message", {{"message", "步骤更新失败"}}, "panel"), resolved_with(nullptr));
  // The call gave no title, which reaches the service as an empty string.
  EXPECT_EQ(services.messages, std::vector<std::string>{"panel||步骤更新失败"});
  // A number is refused rather than turned into text.
  EXPECT_FALSE(call("plugin:dialog|message", {{"message", 3}})->resolved);
}

TEST_F(PageCallTest, ShellOpenAndOpenerApplyTheirRules) {
  EXPECT_EQ(call("plugin:shell|open", {{"path", "mailto:me@example.com"}}), resolved_with(nullptr));
  EXPECT_EQ(call("plugin:opener|open_url", {{"url", "https://example.com/x"}}), resolved_with(nullptr));
  EXPECT_EQ(services.opened, (std::vector<std::string>{"mailto:me@example.com", "https://example.com/x"}));

  for (auto [command, key, address] : {std::tuple{"plugin:shell|open", "path", "file:///etc/passwd"},
                                       std::tuple{"plugin:shell|open", "path", "https://"},
                                       std::tuple{"plugin:opener|open_url", "url", "file:///etc/passwd"},
                                       std::tuple{"plugin:opener|open_url", "url", "ftp://example.com"}}) {
    auto answer = call(command, {{key, address}});
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->resolved) << command << " " << address;
  }
  // The address alone would pass; giving `with` is what gets the call refused.
  EXPECT_FALSE(call("plugin:shell|open", {{"path", "https://example.com"}, {"with", "xterm"}})->resolved);
  EXPECT_FALSE(call("plugin:shell|open", JsonValue::object())->resolved);
  // Still the two addresses opened at the top, so none of the refused calls reached the service.
  EXPECT_EQ(services.opened.size(), 2u);

  services.open_result = Error{"no default application"};
  // An error from the service itself becomes the text of the rejection, unchanged.
  EXPECT_EQ(call("plugin:shell|open", {{"path", "https://example.com"}}), rejected("no default application"));
}

TEST_F(PageCallTest, NotificationsFollowTheService) {
  EXPECT_EQ(call("plugin:notification|is_permission_granted"), resolved_with(true));
  // Both permission commands rest on can_notify, but this one answers with the word "granted" or
  // "denied" where the other answers a boolean.
  EXPECT_EQ(call("plugin:notification|request_permission"), resolved_with("granted"));
  EXPECT_EQ(call("plugin:notification|notify", {{"options", {{"title", "提醒"}, {"body", "开会"}}}}),
            resolved_with(nullptr));
  EXPECT_EQ(services.notified, std::vector<std::string>{"提醒|开会"});
  services.notifications = false;
  EXPECT_EQ(call("plugin:notification|is_permission_granted"), resolved_with(false));
  EXPECT_EQ(call("plugin:notification|request_permission"), resolved_with("denied"));
}

TEST_F(PageCallTest, DragAndMaximizeActOnTheCallingWindow) {
  // The label in the arguments names another window and is ignored: the recorded window is the
  // caller, so a page cannot drag a window that is not its own.
  EXPECT_EQ(call("plugin:window|start_dragging", {{"label", "floatball"}}, "panel"), resolved_with(nullptr));
  EXPECT_EQ(call("plugin:window|internal_toggle_maximize", JsonValue::object(), "panel"), rejected("not maximizable"));
  EXPECT_EQ(services.dragged, std::vector<std::string>{"panel"});
  EXPECT_EQ(services.maximized, std::vector<std::string>{"panel"});
}

TEST_F(PageCallTest, HostArgumentsAreReadByTheCommandsRulesAndABadOneReachesNoService) {
  // Each error names the argument by its path from the top of the call. A filter that is not a map
  // is reported against the list as "element 0", while a fault inside a filter puts the index in
  // the path: in `filters[1].extensions` the first filter, with only a name, has passed and the
  // second holds the number. The texts are compared whole, so a change of wording in the argument
  // reader shows up here.
  const std::tuple<const char*, JsonValue, const char*> cases[] = {
      {"plugin:dialog|message", JsonValue::object(),
       "invalid args `message` for command `plugin:dialog|message`: command plugin:dialog|message missing required "
       "key message"},
      {"plugin:dialog|message",
       {{"message", "m"}, {"title", 1}},
       "invalid args `title` for command `plugin:dialog|message`: invalid type: integer `1`, expected a string"},
      {"plugin:dialog|save",
       {{"options", "md"}},
       "invalid args `options` for command `plugin:dialog|save`: invalid type: string \"md\", expected a map"},
      {"plugin:dialog|save",
       {{"options", {{"defaultPath", false}}}},
       "invalid args `options.defaultPath` for command `plugin:dialog|save`: invalid type: boolean `false`, expected "
       "a string"},
      {"plugin:dialog|save",
       {{"options", {{"filters", {"md"}}}}},
       "invalid args `options.filters` for command `plugin:dialog|save`: element 0: invalid type: string \"md\", "
       "expected a map"},
      {"plugin:dialog|save",
       {{"options", {{"filters", {{{"name", "M"}}, {{"extensions", {"md", 1}}}}}}}},
       "invalid args `options.filters[1].extensions` for command `plugin:dialog|save`: invalid type: integer `1`, "
       "expected a string"},
      {"plugin:notification|notify",
       {{"title", "提醒"}},
       "invalid args `options` for command `plugin:notification|notify`: command plugin:notification|notify missing "
       "required key options"},
      {"plugin:notification|notify",
       {{"options", {{"body", "b"}}}},
       "invalid args `options.title` for command `plugin:notification|notify`: command plugin:notification|notify "
       "missing required key options.title"},
      {"plugin:shell|open",
       {{"path", "https://example.com"}, {"with", 1}},
       "invalid args `with` for command `plugin:shell|open`: invalid type: integer `1`, expected a string"},
  };
  for (const auto& [command, args, error] : cases) EXPECT_EQ(call(command, args), rejected(error)) << args.dump();
  EXPECT_TRUE(services.messages.empty());
  EXPECT_FALSE(services.dialog);
  EXPECT_TRUE(services.notified.empty());
  EXPECT_TRUE(services.opened.empty());
}

TEST_F(PageCallTest, HostCommandsStateTheirShapeAndRunNothingWhenAsked) {
  std::map<std::string_view, CommandShape> shapes;
  // Collected into a map so that the comparison below does not depend on the order in which the
  // router lists its commands.
  for (auto& [name, shape] : router.host_command_shapes()) shapes[name] = shape;
  std::vector<std::string_view> names;
  for (const auto& [name, shape] : shapes) {
    names.push_back(name);
    EXPECT_TRUE(shape.stated) << name;
  }
  // The complete set in byte order: a host command added to the router must be added here too.
  EXPECT_EQ(names, (std::vector<std::string_view>{
                       "plugin:dialog|message", "plugin:dialog|save", "plugin:notification|is_permission_granted",
                       "plugin:notification|notify", "plugin:notification|request_permission", "plugin:opener|open_url",
                       "plugin:shell|open", "plugin:window|internal_toggle_maximize", "plugin:window|start_dragging"}));
  EXPECT_FALSE(services.dialog);
  EXPECT_TRUE(services.dragged.empty() && services.maximized.empty() && services.messages.empty());

  // A type_info cannot be copied, so a shape holds pointers; the objects behind typeid last until
  // the program ends.
  const auto& optional_text = typeid(std::optional<std::string>);
  EXPECT_EQ(shapes["plugin:dialog|message"],
            (CommandShape{true,
                          {{"title", &optional_text}, {"message", &typeid(std::string)}, {"kind", &optional_text}},
                          &typeid(Status)}));
  // The pointers are followed because only comparing the type_info objects is sure to tell whether
  // two types are equal; one type may have several such objects at different addresses.
  EXPECT_EQ(*shapes["plugin:dialog|save"].answer, typeid(void)) << "the dialog answers its reply itself";
  EXPECT_EQ(*shapes["plugin:notification|is_permission_granted"].answer, typeid(bool));
}

TEST_F(PageCallTest, RawBodiesReachOwnCommandsButNotHostCommands) {
  std::optional<CommandAnswer> answer;
  router.route({"get_app_version", std::vector<std::uint8_t>{1, 2}, {"panel", true}},
               Reply([&](const CommandAnswer& given) { answer = given; }));
  ASSERT_EQ(own_requests.size(), 1u);
  // The bytes arrive as bytes: the router does not try to read a raw body as JSON for a command of
  // the program.
  EXPECT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(own_requests[0].payload));
  router.route({"plugin:dialog|message", std::vector<std::uint8_t>{1}, {"panel", true}},
               Reply([&](const CommandAnswer& given) { answer = given; }));
  // The first call left a resolved answer in the same variable, so an unresolved one can only have
  // come from this second call.
  EXPECT_FALSE(answer->resolved);
  EXPECT_TRUE(services.messages.empty());
}

// A second answer takes a second move of the reply, which the lint reports as a use after a move.
static_assert(!std::is_copy_constructible_v<Reply> && !std::is_copy_assignable_v<Reply>);
// answer() can be called only on an rvalue, so a caller has to write std::move, which marks the
// reply as spent where it is used.
static_assert(std::is_invocable_v<decltype(&Reply::answer), Reply&&, CommandAnswer>);
static_assert(!std::is_invocable_v<decltype(&Reply::answer), Reply&, CommandAnswer>);

TEST(Reply, EachCallIsAnsweredExactlyOnceWhoeverHoldsItsReply) {
  std::vector<std::string> answers;
  const auto reply_to = [&](const std::string& call) {
    // `call` is copied into the lambda because the parameter refers to a temporary string that is
    // gone before the reply answers.
    return Reply([&answers, call](const CommandAnswer& given) { answers.push_back(call + " " + given.json); });
  };
  {
    // The inner block ends before the comparison, so the destructors have already sent what was
    // left unanswered.
    Reply answered = reply_to("a");
    Reply moved = reply_to("b");
    Reply taker = std::move(moved);
    Reply replaced = reply_to("c");
    Reply dropped = reply_to("d");
    std::move(answered).answer(resolved_with(1));
    std::move(answered).answer(resolved_with(2));  // NOLINT(bugprone-use-after-move): a spent reply is silent
    std::move(moved).answer(resolved_with(3));     // NOLINT(bugprone-use-after-move): so is a moved one
    replaced = std::move(taker);                   // "c" goes unanswered; "b" answers through its third holder
    std::move(replaced).answer(resolved_with(4));
  }
  const std::string unanswered = rejected_with(unanswered_call_error).json;
  // "c" comes before "b" because the assignment gives up the reply it replaces before "b" is
  // answered. "d" comes last, at the end of the block. The answers 2 and 3 are missing because a
  // spent or moved-from reply sends nothing, neither when called nor when destroyed.
  EXPECT_EQ(answers, (std::vector<std::string>{"a 1", "c " + unanswered, "b 4", "d " + unanswered}));
}

}  // namespace
}  // namespace pindle

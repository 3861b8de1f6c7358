// The injected bridge script, run in Node: what it posts for each kind of argument, read by the
// host's own message reader.
#include "host/bridge_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/bridge_message.h"

namespace pindle {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each call of `calls` gives one posted text.
std::vector<std::string> posted_texts(const std::string& calls) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  // Calls within one process use the same folder in turn, as each removes it at its end.
  const fs::path folder = fs::temp_directory_path() / ("pindle-bridge-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Both streams are temporaries that close at the end of their statement, so the files are
  // written out before Node reads them.
  std::ofstream(folder / "bridge.js") << bridge_script();
  std::ofstream(folder / "calls.js") << calls;
  const std::string command = std::string(PINDLE_NODE) + " " + PINDLE_BRIDGE_HARNESS + " " +
                              (folder / "bridge.js").string() + " " + (folder / "calls.js").string();
  std::vector<std::string> texts;
  if (FILE* out = ::popen(command.c_str(), "r")) {
    std::string line;
    // Each output line is one JSON string, which keeps line breaks inside a posted text from
    // splitting it. A line that is not such a string stays in the list with a mark, so the count
    // and order still hold and the comparison shows it.
    for (int c = 0; (c = std::fgetc(out)) != EOF;) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      auto text = parse_json_value(line);
      texts.push_back(text && text.value().is_string() ? text.value().get<std::string>() : "unreadable: " + line);
      line.clear();
    }
    // pclose waits for Node to end, so the folder is removed only after the scripts have been
    // used, and a script that failed is reported by its exit status.
    EXPECT_EQ(::pclose(out), 0) << command;
  }
  fs::remove_all(folder);
  return texts;
}

TEST(BridgeScript, BinaryArgumentsTravelAsTheirBytes) {
  const std::vector<std::string> texts = posted_texts(R"js(
    hostBridge.invoke('save_attachment', new Uint8Array([0, 1, 255]));
    hostBridge.invoke('a', new Uint8Array([9, 8, 7, 6, 5]).subarray(1, 4));
    hostBridge.invoke('a', new Uint8Array([1, 2, 3]).buffer);
    hostBridge.invoke('a', new DataView(new Uint8Array([1, 2, 3, 4]).buffer, 1, 2));
    hostBridge.invoke('a', new Uint16Array([0x0102]));
    hostBridge.invoke('a', new ArrayBuffer(0));
  )js");
  // A view sends just its own window of the buffer: subarray(1, 4) of 9,8,7,6,5 gives 8,7,6, and
  // the DataView at offset 1 with length 2 gives 2,3. The 16-bit 0x0102 travels as it lies in
  // memory, low byte first on a little-endian machine.
  const std::vector<Bytes> expected{{0, 1, 255}, {8, 7, 6}, {1, 2, 3}, {2, 3}, {2, 1}, {}};
  // An assertion, because the loop indexes the expected list by the position of the posted text.
  ASSERT_EQ(texts.size(), expected.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto call = read_bridge_message(texts[i]);
    ASSERT_TRUE(call.ok()) << texts[i] << ": " << call.error();
    ASSERT_TRUE(std::holds_alternative<Bytes>(call.value().payload)) << texts[i];
    EXPECT_EQ(std::get<Bytes>(call.value().payload), expected[i]) << texts[i];
  }
  EXPECT_EQ(read_bridge_message(texts[0]).value().command, "save_attachment");
}

TEST(BridgeScript, ValuesTravelAsJson) {
  const std::vector<std::string> texts = posted_texts(R"js(
    hostBridge.invoke('delete_task', { taskId: 't1' });
    hostBridge.invoke('get_tasks');
    hostBridge.invoke('create_task', { title: 'x', startTime: undefined, endTime: null });
    let deep = [];
    for (let i = 0; i < 200; i++) deep = [deep];
    hostBridge.invoke('get_tasks', deep);
  )js");
  ASSERT_EQ(texts.size(), 4u);
  // invoke without arguments sends an empty object. An undefined member is dropped as
  // JSON.stringify does, while null is kept, so startTime is gone and endTime remains.
  const JsonValue expected[] = {{{"taskId", "t1"}}, JsonValue::object(), {{"title", "x"}, {"endTime", nullptr}}};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto call = read_bridge_message(texts[i]);
    ASSERT_TRUE(call.ok()) << texts[i] << ": " << call.error();
    EXPECT_EQ(std::get<JsonValue>(call.value().payload), expected[i]) << texts[i];
  }
  // The fourth call wraps an empty array 200 times, 201 levels in all. The script still posts it,
  // and it is the host's reader that refuses it.
  EXPECT_EQ(read_bridge_message(texts[3]).error(),
            "the bridge message is not a command call: recursion limit exceeded");
}

TEST(BridgeScript, AHeldAnswerIsReadAsOnePiece) {
  const std::vector<std::string> texts = posted_texts(R"js(
    (async () => {
      report(await hostBridge.invoke('heldOne'));
      report(await hostBridge.invoke('heldGone').catch((error) => 'rejected: ' + error));
    })();
  )js");
  // Each call is posted first, then piece 0 of its answer is asked for, and only then does the
  // page's promise settle. A piece that is gone rejects the promise instead of leaving it waiting.
  const std::vector<std::string> expected{
      R"({"cmd":"heldOne","args":{}})",  "piece heldOne;0",  R"(value {"title":"想法"})",
      R"({"cmd":"heldGone","args":{}})", "piece heldGone;0", R"(value "rejected: the answer is gone")",
  };
  EXPECT_EQ(texts, expected);
}

TEST(BridgeScript, AListIsBuiltFromItsPiecesAndTheListsKeptBefore) {
  const std::vector<std::string> texts = posted_texts(R"js(
    replies.push(
      { reply: '3a;2;', given: { 'a;0': '[{"id":1},"\\u4e00"]', 'a;1': '[3]' } },
      { reply: '3b;1;a', given: { 'b;0': '[2,1,0,{"id":9}]' } },
      { reply: '3c;1;a', given: { 'c;0': '[0]' } },
      { reply: '3d;1;gone', given: {} },
      { reply: '3e;1;b', given: { 'e;0': '[4]' } },
    );
    const rejected = (error) => 'rejected: ' + error;
    (async () => {
      const first = await hostBridge.invoke('list');
      report(first);
      const second = await hostBridge.invoke('list');
      report(second);
      report(second[2] === first[0]);
      second.push('the page changes its own array only');
      report(await hostBridge.invoke('list'));
      report(await hostBridge.invoke('list').catch(rejected));
      report(await hostBridge.invoke('list').catch(rejected));
    })();
  )js");
  // With a basis, a number is an index into it: [2,1,0,{"id":9}] over [{"id":1},"一",3] gives 3,
  // "一", {"id":1} and then the new object. "kept" names the newest list that was built, so it
  // stays c after both rejections. The answer built on b asks for index 4 of a list of four; the
  // text that the page pushed onto its own array would sit there if the two were shared.
  const std::vector<std::string> expected{
      R"({"cmd":"list","args":{}})",
      "piece a;0",
      "piece a;1",
      R"(value [{"id":1},"一",3])",  // without a basis a number is itself
      R"({"cmd":"list","args":{},"kept":"a"})",
      "piece b;0",
      R"(value [3,"一",{"id":1},{"id":9}])",
      "value true",
      R"({"cmd":"list","args":{},"kept":"b"})",
      "piece c;0",
      R"(value [{"id":1}])",  // the older of the two kept lists
      R"({"cmd":"list","args":{},"kept":"c"})",
      R"(value "rejected: the kept list is gone")",
      R"({"cmd":"list","args":{},"kept":"c"})",
      "piece e;0",
      R"(value "rejected: the kept list is shorter than its answer")",
  };
  // Comparing the whole sequence also catches an extra request, such as a piece asked for when the
  // basis is already gone.
  EXPECT_EQ(texts, expected);
}

// The commands that a run of page events makes the bridge send, by name.
std::vector<std::string> window_commands(const std::string& events) {
  std::vector<std::string> commands;
  // The region is declared ahead of the events, so every case can use it as a press target.
  for (const auto& text : posted_texts("const region = new Element('data-drag-region');\n" + events)) {
    auto call = read_bridge_message(text);
    commands.push_back(call.ok() ? call.value().command : "unreadable: " + text);
  }
  return commands;
}

TEST(BridgeScript, ADragRegionMovesTheWindowOncePressedAndMovedAndTogglesOnDoublePresses) {
  // These are two of the window commands that the access table grants to the five labels.
  const std::string drag = "plugin:window|start_dragging", toggle = "plugin:window|internal_toggle_maximize";
  struct Case {
    const char* what;
    const char* events;
    std::vector<std::string> commands;
  };
  // The type is spelled out because nested braces give the loop nothing to deduce it from. From y
  // = 20 a move to 16 is 4 px and stays a press, while 25 is 5 px and starts the move. Presses
  // with detail 1 to 4 toggle at 2 and 4, and the move after them starts no drag. A move seen with
  // no button down drops the press, so a later one with the button down does nothing.
  for (const Case& c : std::initializer_list<Case>{
           {"a press alone moves nothing", "dispatch('mousedown', { target: region, screenX: 100, screenY: 20 });", {}},
           {"moves of up to 4 px keep it a press",
            R"js(
              dispatch('mousedown', { target: region, screenX: 100, screenY: 20 });
              dispatch('mousemove', { buttons: 1, screenX: 104, screenY: 16 });
              dispatch('mouseup', {});)js",
            {}},
           {"the first move beyond 4 px starts the move, once",
            R"js(
              dispatch('mousedown', { target: region, screenX: 100, screenY: 20 });
              dispatch('mousemove', { buttons: 1, screenX: 100, screenY: 25 });
              dispatch('mousemove', { buttons: 1, screenX: 140, screenY: 60 });)js",
            {drag}},
           {"a move after the release moves nothing",
            R"js(
              dispatch('mousedown', { target: region, screenX: 100, screenY: 20 });
              dispatch('mouseup', {});
              dispatch('mousemove', { buttons: 0, screenX: 140, screenY: 60 });)js",
            {}},
           {"a move with the button no longer down moves nothing",
            R"js(
              dispatch('mousedown', { target: region, screenX: 100, screenY: 20 });
              dispatch('mousemove', { buttons: 0, screenX: 140, screenY: 60 });
              dispatch('mousemove', { buttons: 1, screenX: 180, screenY: 60 });)js",
            {}},
           {"double presses, also a second pair at once, toggle; the press between them does not",
            R"js(
              for (const detail of [1, 2, 3, 4]) dispatch('mousedown', { target: region, detail });
              dispatch('mousemove', { buttons: 1, screenX: 140, screenY: 60 });)js",
            {toggle, toggle}},
           {"other buttons and other elements are the page's",
            R"js(
              dispatch('mousedown', { target: region, button: 2, detail: 2 });
              dispatch('mousedown', { target: new Element('class'), detail: 2 });
              dispatch('mousedown', { target: new Element(), screenX: 100, screenY: 20 });
              dispatch('mousemove', { buttons: 1, screenX: 140, screenY: 60 });)js",
            {}},
       }) {
    // The lists must be equal, so a second start_dragging for the same press would fail as well.
    EXPECT_EQ(window_commands(c.events), c.commands) << c.what;
  }
}

}  // namespace
}  // namespace pindle

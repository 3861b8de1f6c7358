#pragma once
// The script the host puts into every frame at document start: `hostBridge.invoke` and the page
// interfaces that go through it (alert, confirm, Notification, link clicks, drag regions).
#include <string>
#include <string_view>

namespace pindle {

// The name of the script message handler the bridge posts to.
inline constexpr std::string_view bridge_handler_name = "pindleHost";

// The handler the bridge asks for the pieces of a held answer: "<name>;<index>", answered with the
// piece's JSON text (HeldAnswers).
inline constexpr std::string_view bridge_piece_handler_name = "pindleAnswerPiece";

// Answers travel back as one text: "1" or "0" (resolved or rejected), then the JSON value; a long one
// as "2" and the name and number of its pieces (HeldAnswers::hold).
std::string bridge_reply_text(bool resolved, std::string_view json);

std::string bridge_script();

}  // namespace pindle

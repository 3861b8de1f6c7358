// The reminder card's window: showing it with new texts, and the postponed re-show.
#include <fmt/format.h>

#include <chrono>

#include "commands/console.h"
#include "shell/desktop_shell.h"
#include "shell/notification_script.h"

namespace pindle {

// Moves the card, shows it, then hands it the texts by script. A missing window is logged and
// still gives success. A failed move or show is returned and skips the rest, while a failed script
// is only logged, since the card is already visible by then.
Status DesktopShell::show_notification(double x, double y, const std::string& title, const std::string& body) {
  print_line(fmt::format("[Notification] show_notification called: title={}, body={}", title, body));
  auto card = toolkit_.find_window(kNotificationLabel);
  if (!card) {
    print_line("[Notification] ERROR: notification window not found!");
    return {};
  }
  print_line("[Notification] Setting position...");
  if (auto done = card->set_position({x, y}); !done) return done;
  print_line("[Notification] Showing window...");
  if (auto done = card->show_without_focus(); !done) return done;

  print_line("[Notification] Calling eval...");
  const std::string script = notification_update_script(title, body);
  print_line(fmt::format("[Notification] Executing script: {}", script));
  if (auto evaluated = card->eval_script(script); evaluated) {
    print_line("[Notification] eval result: ()");
  } else {
    print_line(fmt::format("[Notification] eval error: {}", evaluated.error()));
  }
  return {};
}

// Returns the result of hiding the card without waiting for the pause, which runs as a background
// task: 5 minutes sleep 300 seconds.
Status DesktopShell::snooze_notification(std::int32_t minutes) {
  // Started before the window is looked for: it runs also when the window is missing.
  tasks_.start([this, minutes] {
    print_line(fmt::format("[Notification] Snooze for {} minutes", minutes));
    tasks_.sleep_for(snooze_wait(minutes));
    print_line("[Notification] Snooze complete, showing notification");
    // The window is looked up after the pause, on the main thread, as it may have gone meanwhile.
    toolkit_.dispatch_to_main([this] {
      auto card = toolkit_.find_window(kNotificationLabel);
      if (!card) return;
      (void)card->show_without_focus();
      (void)card->eval_script(std::string(kSnoozeScript));
    });
  });
  return hide_notification();
}

}  // namespace pindle

#include "shell/notification_script.h"

#include <fmt/format.h>

#include "commands/console.h"

namespace pindle {

std::string notification_update_script(std::string_view title, std::string_view body) {
  return fmt::format("window.updateNotificationContent && window.updateNotificationContent({}, {})",
                     quoted_text(title), quoted_text(body));
}

}  // namespace pindle

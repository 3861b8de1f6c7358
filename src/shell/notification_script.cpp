/*
 * Builds a script call with both texts as literals; the && makes it do nothing while the page has
 * no such function.
 */
#include "shell/notification_script.h"

#include <fmt/format.h>

#include "host/script_literal.h"

namespace pindle {

std::string notification_update_script(std::string_view title, std::string_view body) {
  return fmt::format("window.updateNotificationContent && window.updateNotificationContent({}, {})",
                     script_string_literal(title), script_string_literal(body));
}

}  // namespace pindle

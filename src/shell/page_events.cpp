#include "shell/page_events.h"

#include <fmt/format.h>

#include "host/script_literal.h"
#include "shell/desktop_shell.h"

namespace pindle {

std::string theme_mode_event_script(std::string_view theme_mode) {
  return fmt::format(R"(window.dispatchEvent(new CustomEvent("pindle-theme-mode", {{ detail: {} }})))",
                     script_string_literal(theme_mode));
}

void DesktopShell::theme_mode_saved(const std::string& theme_mode) {
  // Most saves keep the mode (a tab switch, a folded task): those reach no page.
  if (announced_theme_mode_ == theme_mode) return;
  announced_theme_mode_ = theme_mode;
  const std::string script = theme_mode_event_script(theme_mode);
  // The ball looks the same in every scheme.
  for (const char* label : {kPanelLabel, kContextMenuLabel, kNotificationLabel}) {
    // A page that misses it shows the mode it loaded; nothing else depends on it.
    if (auto window = toolkit_.find_window(label)) (void)window->eval_script(script);
  }
}

}  // namespace pindle

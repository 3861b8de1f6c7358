#pragma once
// Host services that touch nothing outside: every dialog is cancelled at once, and nothing is shown,
// opened or notified. For the tools that route page calls without a desktop.
#include "host/page_calls.h"

namespace pindle {

class InertHostServices : public HostServices {
 public:
  void show_save_dialog(const std::string&, const SaveDialogOptions&,
                        std::function<void(std::optional<std::string>)> done) override {
    done(std::nullopt);
  }
  void show_message(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  Status open_with_default_app(const std::string&) override { return {}; }
  bool can_notify() override { return false; }
  Status notify(const std::string&, const std::string&) override { return {}; }
  Status start_dragging(const std::string&) override { return {}; }
  Status toggle_maximize(const std::string&) override { return {}; }
};

}  // namespace pindle

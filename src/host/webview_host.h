#pragma once
// The webview host on WebKitGTK: one web context for all windows, the app's own scheme serving the
// embedded pages, the bridge in every page, and navigation kept on the app's own pages.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/address_rules.h"
#include "host/embedded_assets.h"
#include "host/held_answers.h"
#include "host/page_calls.h"
#include "shell/gtk/glib_handles.h"
#include "shell/gtk/gtk_toolkit.h"

namespace pindle {

// The scheme and origin of the app's own pages.
inline constexpr std::string_view app_scheme = "pindle";
inline constexpr std::string_view app_origin = "pindle://localhost";

struct WebviewHostOptions {
  // Where page addresses start: app_origin, or the development server in a development build.
  std::string page_base{app_origin};
  std::vector<std::string> own_origins{std::string(app_origin)};
  std::filesystem::path data_dir;  // the web storage (localStorage) of the pages
  std::filesystem::path cache_dir;
  bool developer_extras = false;  // lets the remote inspector in
};

class WebviewHost final : public PageViews {
 public:
  // `assets` serves the app scheme; `route` answers the bridge's calls; `open_outside` takes the
  // addresses a navigation tried to leave the app for. All three are called on the main thread.
  WebviewHost(WebviewHostOptions options, const EmbeddedAssets& assets, std::function<void(PageCall, Reply)> route,
              std::function<void(const std::string&)> open_outside);
  ~WebviewHost() override;
  WebviewHost(const WebviewHost&) = delete;
  WebviewHost& operator=(const WebviewHost&) = delete;

  Result<WebKitWebView*> create_page_view(const WindowSpec& spec) override;

  // The address of a page path such as "/panel.html" or "index.html".
  std::string page_address(std::string_view page) const;

 private:
  struct ViewContext;
  static void serve_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer data);
  static gboolean on_piece_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                   gpointer data);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data);
  // Allows the app's own pages only (about:blank too would leave the window without its page and
  // its commands); any other address is refused, and one of the outside schemes that the user asked
  // for is handed to the default application instead.
  bool keep_on_own_pages(const char* uri, bool user_gesture);
  void start_waiting_loads();

  WebviewHostOptions options_;
  AppOrigins origins_;
  const EmbeddedAssets& assets_;
  std::function<void(PageCall, Reply)> route_;
  std::function<void(const std::string&)> open_outside_;
  g_object_ptr<WebKitWebContext> context_;
  g_object_ptr<WebKitSettings> settings_;
  ref_handle<WebKitUserScript, webkit_user_script_ref, webkit_user_script_unref> bridge_;

  g_object_ptr<WebKitWebView> first_view_;  // later views share its web process
  // The later views' pages start once the first view's page is committed to its web process: started
  // before, they could be left in a process the first page did not stay in, and never ran.
  bool first_page_committed_ = false;
  std::vector<std::pair<ViewContext*, std::string>> waiting_loads_;
  std::vector<std::unique_ptr<ViewContext>> views_;
  HeldAnswers held_answers_;
};

}  // namespace pindle

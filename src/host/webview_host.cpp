#include "host/webview_host.h"

#include <fmt/format.h>

#include <charconv>
#include <utility>

#include "host/bridge_message.h"
#include "host/bridge_script.h"

namespace pindle {
namespace {

using message_reply_ptr =
    ref_handle<WebKitScriptMessageReply, webkit_script_message_reply_ref, webkit_script_message_reply_unref>;

// How often WebKit measures its processes' memory (its default is 30 s).
constexpr double memory_check_seconds = 300;

// The path of an address of the app's origin ("/panel.html"), without query or fragment.
std::optional<std::string> own_path(std::string_view uri) {
  const std::string prefix = std::string(app_origin) + "/";
  if (!uri.starts_with(prefix)) return std::nullopt;
  auto path = uri.substr(prefix.size() - 1);
  return std::string(path.substr(0, path.find_first_of("?#")));
}

void finish(WebKitURISchemeRequest* request, const g_bytes_ptr& body, int status, const char* content_type) {
  auto stream = g_object_ptr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body.get()));
  auto response = g_object_ptr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body.get()))));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type);
  // The type as a header too, so that the page's own requests see it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type);
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

struct WebviewHost::ViewContext {
  WebviewHost* host;
  std::string label;
  WebKitWebView* view = nullptr;
};

WebviewHost::WebviewHost(WebviewHostOptions options, const EmbeddedAssets& assets,
                         std::function<void(PageCall, Reply)> route,
                         std::function<void(const std::string&)> open_outside)
    : options_(std::move(options)),
      origins_(options_.own_origins),
      assets_(assets),
      route_(std::move(route)),
      open_outside_(std::move(open_outside)) {
  // WebKit measures each of its processes' memory every 30 s by reading the process's whole smaps, a walk
  // over every page: with a large task list that walk was most of the program's idle CPU. These pages
  // stay far below the limits at which a measurement would act, so a look every few minutes will do.
  const handle<WebKitMemoryPressureSettings*, webkit_memory_pressure_settings_free> pressure(
      webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_poll_interval(pressure.get(), memory_check_seconds);
  webkit_website_data_manager_set_memory_pressure_settings(pressure.get());  // network processes started later
  const auto data = g_object_ptr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", options_.data_dir.c_str(), "base-cache-directory", options_.cache_dir.c_str(), nullptr));
  context_ = g_object_ptr<WebKitWebContext>::adopt(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                      "memory-pressure-settings", pressure.get(), nullptr)));
  // The pages are the app's own: a secure context (Notification, storage) that may load its modules.
  const std::string scheme(app_scheme);
  webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), serve_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  settings_ = g_object_ptr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings_.get(), options_.developer_extras);
  webkit_settings_set_javascript_can_open_windows_automatically(settings_.get(), FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings_.get(), FALSE);
  // Drawn on the CPU: the GPU path gave each of the four small windows compositor threads and GL
  // buffers of its own, most of the web process's memory, for nothing these pages show.
  webkit_settings_set_hardware_acceleration_policy(settings_.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  bridge_ =
      decltype(bridge_)::adopt(webkit_user_script_new(bridge_script().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
}

WebviewHost::~WebviewHost() = default;

std::string WebviewHost::page_address(std::string_view page) const {
  return fmt::format("{}{}{}", options_.page_base, page.starts_with('/') ? "" : "/", page);
}

Result<WebKitWebView*> WebviewHost::create_page_view(const WindowSpec& spec) {
  auto* view_context = views_.emplace_back(std::make_unique<ViewContext>(ViewContext{this, spec.label})).get();

  // A content manager of its own per view, so that a message names its window natively.
  const auto content = g_object_ptr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  webkit_user_content_manager_add_script(content.get(), bridge_.get());
  const std::string handler(bridge_handler_name);
  webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), handler.c_str(), nullptr);
  g_signal_connect(content.get(), ("script-message-with-reply-received::" + handler).c_str(), G_CALLBACK(on_message),
                   view_context);
  const std::string pieces(bridge_piece_handler_name);
  webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), pieces.c_str(), nullptr);
  g_signal_connect(content.get(), ("script-message-with-reply-received::" + pieces).c_str(),
                   G_CALLBACK(on_piece_request), view_context);

  // A floating reference, which the window that shows the view sinks.
  GObject* object = first_view_
                        ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", first_view_.get(), "settings",
                                                settings_.get(), "user-content-manager", content.get(), nullptr))
                        : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "settings",
                                                settings_.get(), "user-content-manager", content.get(), nullptr));
  auto* view = WEBKIT_WEB_VIEW(object);
  view_context->view = view;
  const bool first = !first_view_;
  if (first) first_view_ = g_object_ptr<WebKitWebView>::take_ref(view);

  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), view_context);
  g_signal_connect(view, "create", G_CALLBACK(on_create), view_context);
  g_signal_connect(view, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* context = static_cast<ViewContext*>(data);
                     context->view = nullptr;
                     context->host->held_answers_.drop(context->label);
                   }),
                   view_context);
  // A page that starts again never reads what its earlier self was answered.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     auto* context = static_cast<ViewContext*>(data);
                     if (event == WEBKIT_LOAD_STARTED) context->host->held_answers_.drop(context->label);
                     // A failed load ends with this event too.
                     if ((event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) &&
                         context->view == context->host->first_view_.get()) {
                       context->host->start_waiting_loads();
                     }
                   }),
                   view_context);
  if (first || first_page_committed_) {
    webkit_web_view_load_uri(view, page_address(spec.page).c_str());
  } else {
    waiting_loads_.emplace_back(view_context, page_address(spec.page));
  }
  return view;
}

void WebviewHost::start_waiting_loads() {
  first_page_committed_ = true;
  for (auto& [context, address] : std::exchange(waiting_loads_, {})) {
    if (context->view) webkit_web_view_load_uri(context->view, address.c_str());
  }
}

void WebviewHost::serve_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* host = static_cast<WebviewHost*>(self);
  auto path = own_path(webkit_uri_scheme_request_get_uri(request));
  auto asset = path ? host->assets_.get_asset(*path) : std::nullopt;
  if (!asset) {
    static constexpr char not_found[] = "Not found";
    return finish(request, g_bytes_ptr::adopt(g_bytes_new_static(not_found, sizeof not_found - 1)), 404, "text/plain");
  }
  const std::string type(asset->mime_type);
  auto* bytes = new std::vector<std::uint8_t>(std::move(asset->bytes));
  finish(request,
         g_bytes_ptr::adopt(g_bytes_new_with_free_func(
             bytes->data(), bytes->size(), [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
             bytes)),
         200, type.c_str());
}

gboolean WebviewHost::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                 gpointer data) {
  auto* view_context = static_cast<ViewContext*>(data);
  WebviewHost* host = view_context->host;
  // Origin and label come from the view itself, never from what the page sends.
  const char* page = view_context->view ? webkit_web_view_get_uri(view_context->view) : nullptr;
  Caller caller{view_context->label, page && host->origins_.owns(page)};

  const g_text_ptr text(jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr);
  auto call = text ? read_bridge_message(text.get()) : Result<PageCall>(Error{"the bridge message is not a text"});
  // Answered later, perhaps: the reply and the page's script context are held until then.
  auto context = g_object_ptr<JSCContext>::take_ref(jsc_value_get_context(message));
  auto held_reply = message_reply_ptr::take_ref(reply);
  std::string command = call ? call.value().command : std::string();
  std::string kept = call ? call.value().kept_list : std::string();
  auto answer = [host, view_context, reply = std::move(held_reply), context = std::move(context),
                 command = std::move(command), kept = std::move(kept)](CommandAnswer given) {
    HeldAnswers& held = host->held_answers_;
    const std::string& owner = view_context->label;
    std::string reply_text;
    if (given.list) {
      std::size_t weight = 0;
      for (const auto& element : given.list->elements()) weight += element.weight;
      reply_text = weight >= held_answer_bytes ? held.hold_list(owner, command, kept, std::move(given.list))
                                               : bridge_reply_text(true, answer_text(given));
    } else {
      const bool long_answer = given.resolved && given.json.size() >= held_answer_bytes;
      reply_text =
          long_answer ? held.hold(owner, std::move(given.json)) : bridge_reply_text(given.resolved, given.json);
    }
    const auto value = g_object_ptr<JSCValue>::adopt(jsc_value_new_string(context.get(), reply_text.c_str()));
    webkit_script_message_reply_return_value(reply.get(), value.get());
  };
  Reply to_page(std::move(answer));
  if (!call) {
    std::move(to_page).answer(rejected_with(call.error()));
    return TRUE;
  }
  PageCall routed = std::move(call).value();
  routed.caller = std::move(caller);
  host->route_(std::move(routed), std::move(to_page));
  return TRUE;
}

gboolean WebviewHost::on_piece_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                       gpointer data) {
  auto* view_context = static_cast<ViewContext*>(data);
  const g_text_ptr text(jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr);
  const std::string_view asked = text ? text.get() : "";
  const auto split = asked.find(';');
  std::optional<std::string> piece;
  if (split != std::string_view::npos) {
    std::size_t index = 0;
    const auto digits = asked.substr(split + 1);
    const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (fault == std::errc{} && end == digits.data() + digits.size()) {
      piece = view_context->host->held_answers_.piece(view_context->label, asked.substr(0, split), index);
    }
  }
  if (!piece) {
    webkit_script_message_reply_return_error_message(reply, "the answer is gone");
    return TRUE;
  }
  // From bytes with their length: the engine takes an ASCII text as it is, where the C-string form
  // would first widen it to two bytes a character.
  auto* owned = new std::string(std::move(*piece));
  const auto bytes = g_bytes_ptr::adopt(g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer held) { delete static_cast<std::string*>(held); }, owned));
  const auto value =
      g_object_ptr<JSCValue>::adopt(jsc_value_new_string_from_bytes(jsc_value_get_context(message), bytes.get()));
  webkit_script_message_reply_return_value(reply, value.get());
  return TRUE;
}

bool WebviewHost::keep_on_own_pages(const char* uri, bool user_gesture) {
  if (!uri || origins_.owns(uri)) return true;
  if (user_gesture && is_external_address(uri)) open_outside_(uri);
  return false;
}

gboolean WebviewHost::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* view_context = static_cast<ViewContext*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  bool user_gesture = webkit_navigation_action_is_user_gesture(action);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No page opens windows of its own: an outside address goes to the default application.
    view_context->host->keep_on_own_pages(uri, user_gesture);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (view_context->host->keep_on_own_pages(uri, user_gesture)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* WebviewHost::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto* view_context = static_cast<ViewContext*>(data);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && webkit_navigation_action_is_user_gesture(action)) view_context->host->keep_on_own_pages(uri, true);
  return nullptr;
}

}  // namespace pindle

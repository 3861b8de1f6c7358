// The smallest WebKitGTK program: one window, one web view, one page. The harness's self-tests drive it,
// and the measurement script takes it as the baseline for start-up time, memory and idle CPU.
//   mini_webview [--title T] [--size WxH] [URL or file]   (without one: a built-in page with a button)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* built_in_page = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>mini</title>
<style>body{margin:0;font:14px sans-serif} button{position:absolute;left:0;top:0;width:120px;height:60px}</style>
</head><body><button id="hit" onclick="this.dataset.clicks=(+(this.dataset.clicks||0)+1)">click</button>
<script>window.keys='';addEventListener('keydown',e=>{window.keys+=e.key})</script></body></html>)html";

// Without an inspector, this line tells a watcher that the page has loaded.
void report_load(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::puts("mini_webview: loaded");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  std::string title = "mini_webview";
  int width = 400, height = 300;
  const char* url = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
      title = argv[++i];
    } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return 2;
    } else {
      url = argv[i];
    }
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  // Drawn on the CPU, as the program draws: the baseline's start, memory and idle CPU compare like with
  // like.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Developer extras make the view a target of the remote inspector; like the program, only when there
  // is one, since they cost the page (the console keeps every message with its call stack).
  if (std::getenv("WEBKIT_INSPECTOR_HTTP_SERVER")) webkit_settings_set_enable_developer_extras(settings, TRUE);
  g_signal_connect(view, "load-changed", G_CALLBACK(report_load), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  if (url) {
    // A file name is taken relative to the working directory.
    GFile* file = g_file_new_for_commandline_arg(url);
    gchar* uri = g_file_get_uri(file);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
    g_free(uri);
    g_object_unref(file);
  } else {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), built_in_page, "about:blank");
  }
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

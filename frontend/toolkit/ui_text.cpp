// String resources, error boxes and the fatal-error exit.
#include "frontend/toolkit/ui_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/toolkit/tk_state.h"

tk_state tk;

namespace {

// The name the program registers with the toolkit, used in fallback texts.
constexpr const char* UI_APP_NAME = "trvwp";
constexpr int MESSAGE_BUFFER = 100;
// A box's title tells what it is before its text is read.
constexpr const char* ERROR_BOX_TITLE = "Error";
constexpr const char* NOTICE_BOX_TITLE = "Notice";   // 99 characters and the terminator
char message_buffer[MESSAGE_BUFFER];

}  // namespace

const char* ui_message_text(int number) {
  // Code that runs before the toolkit's entry (tests, batch helpers) still
  // gets the real texts: the resource file is read on first use.
  if (!tk.resources_loaded && !tk.resources_tried) {
    tk.resources_tried = true;
    std::string ignored;
    tk_load_resources((std::string(UI_APP_NAME) + ".frl").c_str(), &ignored);
  }
  const std::string* text = tk.resources_loaded ? frl_find_string(tk.res, number) : nullptr;
  if (text) {
    std::snprintf(message_buffer, sizeof message_buffer, "%s", text->c_str());
  } else {
    std::snprintf(message_buffer, sizeof message_buffer, "%s error #%d", UI_APP_NAME, number);
  }
  return message_buffer;
}

void ui_error_text_box(const std::string& text) {
  tk.error_log.push_back(text);
  if (tk.show_error_box) tk.show_error_box(text.c_str(), ERROR_BOX_TITLE);
}

void ui_notice_text_box(const std::string& text) {
  tk.error_log.push_back(text);
  if (tk.show_error_box) tk.show_error_box(text.c_str(), NOTICE_BOX_TITLE);
}

void ui_fatal_text(const std::string& text) {
  tk_shutdown_screen_and_shell();
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::exit(1);
}

int ui_error_count() { return static_cast<int>(tk.error_log.size()); }

const char* ui_error_text(int index) {
  if (index < 0 || index >= ui_error_count()) return nullptr;
  return tk.error_log[static_cast<size_t>(index)].c_str();
}

void tk_shutdown_screen_and_shell() {
  if (tk.in_cleanup) return;
  tk.in_cleanup = true;
  if (tk.cleanup_hook) tk.cleanup_hook();
  if (tk.restore_screen) tk.restore_screen();
  tk.restore_screen = nullptr;
  tk.show_error_box = nullptr;
}

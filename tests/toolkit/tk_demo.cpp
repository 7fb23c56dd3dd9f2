// A small program on the toolkit for the terminal tests: the real menu bar,
// one document window that shows the last key, the reading cursor on its
// name line. Quit (Alt+F, Q) ends it.
#include <cstdio>

#include "frontend/toolkit/ui_app.h"
#include "frontend/toolkit/ui_dialog.h"
#include "frontend/toolkit/ui_screen.h"
#include "frontend/toolkit/ui_window.h"

namespace {

ui_win window = 0;
int last_key = 0, last_shift = 0, last_control = 0;

int demo_init() {
  ui_menu_set_marks("(", ")", "*");
  ui_menu_enable(260, 0);
  window = ui_window_create("DEMO.WP", ui_rect{96, 8, 192, 624});
  return window != 0;
}

void demo_event(ui_win w, const ui_event* e) {
  if (e->type == E_UPDATE && w == window) {
    char line[80];
    ui_draw_text(w, 8, 8, "Document Name: Demo");
    std::snprintf(line, sizeof line, "Last key: %d shift %d control %d", last_key, last_shift,
                  last_control);
    ui_draw_text(w, 8, 16, line);
  } else if (e->type == E_CHAR) {
    last_key = e->key;
    last_shift = e->shift;
    last_control = e->control;
    ui_window_invalidate(window, nullptr);
  } else if (e->type == E_COMMAND && e->command == 268) {
    ui_terminate();
  } else if (e->type == E_COMMAND && e->command == 300) {
    ui_dialog_run(213, [](ui_win dlg, int kind, const ui_ctl_event*) {
      if (kind == UI_DLG_CREATED) ui_ctl_set_text(dlg, 11, "12345");
      return kind == 1 || kind == 2 ? 0 : 1;
    });
  }
}

void demo_cursor() {
  ui_point p = ui_window_to_screen(window, ui_point{8, 8});
  ui_set_cursor(p.y / 8, p.x / 8);
}

}  // namespace

int main() {
  static char name[] = "trvwp";
  static char* argv[] = {name, nullptr};
  static ui_hooks hooks{demo_init, demo_event, nullptr, demo_cursor, nullptr, nullptr};
  ui_main(1, argv, &hooks);
}

// Stand-ins for the settings dialogs and the file choosers until their
// real layouts exist: each form dialog is confirmed or cancelled as a
// whole, and a chooser takes a typed file name.
#include <cstring>
#include <string>

#include "common/helpers.h"
#include "frontend/jobs/kbd_filter.h"
#include "frontend/jobs/settings.h"
#include "frontend/toolkit/ui_keys.h"
#include "frontend/shell/dialogs.h"
#include "frontend/shell/shell_ids.h"
#include "frontend/shell/shell_state.h"
#include "frontend/toolkit/ui_dialog.h"
#include "frontend/toolkit/ui_text.h"
#include "frontend/toolkit/ui_window.h"

namespace {

constexpr int OK_BUTTON = 1;
constexpr int CANCEL_BUTTON = 2;
constexpr int NAME_FIELD = 3;       // the choosers' edit field
constexpr int QUESTION_TEXT = 3;    // the confirmation's text

struct placeholder_state {
  int confirmed = 0;
  std::string text;                 // chooser: proposed, then typed name
  const char* title = nullptr;
};

placeholder_state ph;

int confirm_or_cancel(ui_win, int kind, const ui_ctl_event*) {
  if (kind == OK_BUTTON) ph.confirmed = 1;
  return kind == OK_BUTTON || kind == CANCEL_BUTTON ? 0 : 1;
}

int name_callback(ui_win dialog, int kind, const ui_ctl_event*) {
  if (kind == UI_DLG_CREATED) {
    if (ph.title) ui_window_set_title(dialog, ph.title);
    ui_ctl_set_text(dialog, NAME_FIELD, ph.text.c_str());
    ui_edit_select(dialog, NAME_FIELD, 0, 32767);
    return 1;
  }
  if (kind == OK_BUTTON) {
    ui_ctl_get_text(dialog, NAME_FIELD, &ph.text);
    ph.confirmed = 1;
    return 0;
  }
  return kind == CANCEL_BUTTON ? 0 : 1;
}

int question_callback(ui_win dialog, int kind, const ui_ctl_event*) {
  if (kind == UI_DLG_CREATED) {
    if (ph.title) ui_ctl_set_text(dialog, QUESTION_TEXT, ph.title);
    return 1;
  }
  return confirm_or_cancel(dialog, kind, nullptr);
}

// Two Tabs carry the focus from OK over Cancel to the first field.
const kbd_script_pair TO_FIRST_FIELD[] = {{KEY_WORD_TAB, 2}, {0, 0}};

int run_dialog(int id, ui_dialog_callback callback, bool to_field = false) {
  ph.confirmed = 0;
  if (to_field) kbd_hook_install(TO_FIRST_FIELD);
  int ran = ui_dialog_run(id, callback);
  if (to_field) kbd_hook_remove();
  if (!ran) ui_fatal(ui_message_text(ERR_DIALOG_MISSING), id);
  shell.screen_mode = SCREEN_SHELL;
  return ph.confirmed;
}

int form(int id) { return run_dialog(id, confirm_or_cancel); }

// A typed name: a path splits at its last '/' into directory and name.
int take_name(file_ref* ref, int id, const char* title, const char* proposed) {
  ph.text = proposed;
  ph.title = title;
  int ok = run_dialog(id, name_callback, true);
  ph.title = nullptr;
  size_t first = ph.text.find_first_not_of(' ');
  size_t last = ph.text.find_last_not_of(' ');
  if (!ok || first == std::string::npos) return CHOOSER_CANCELLED;
  std::string typed = ph.text.substr(first, last - first + 1);
  size_t slash = typed.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string() : typed.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? typed : typed.substr(slash + 1);
  if (name.empty() || dir.size() >= FILE_REF_DIR_BYTES || name.size() >= FILE_REF_NAME_BYTES)
    return CHOOSER_CANCELLED;
  set_file_ref(ref, dir.c_str(), name.c_str());
  return CHOOSER_CHOSEN;
}

}  // namespace

int numbering_dialog() { return form(DLG_NUMBERING); }

int embosser_setup_dialog() {
  int ok = form(DLG_EMBOSSER_SETUP);
  if (ok) settings.emb_ready = 1;
  return ok;
}

int emboss_options_dialog() { return form(DLG_EMBOSS_OPTIONS); }
int import_options_dialog() { return form(DLG_IMPORT_OPTIONS); }
int spare_choice_dialog() { return form(DLG_SPARE_CHOICE); }
int import_length_dialog() { return form(DLG_IMPORT_LENGTH); }

int printer_setup_dialog() {
  int ok = form(DLG_PRINTER_SETUP);
  if (ok) settings.prn_ready = 1;
  return ok;
}

int print_options_dialog() { return form(DLG_PRINT_OPTIONS); }
int page_layout_dialog() { return form(DLG_PAGE_LAYOUT); }
int preferences_dialog() { return form(DLG_PREFERENCES); }

void program_info_dialog() {
  shell.screen_mode = SCREEN_DIALOG;
  form(DLG_PROGRAM_INFO);
}

int confirm_dialog(const char* question) {
  shell.screen_mode = SCREEN_DIALOG;
  ph.title = question;
  int yes = run_dialog(DLG_CONFIRM, question_callback);
  ph.title = nullptr;
  return yes;
}

int choose_document_file(file_ref* ref, const char* title) {
  return take_name(ref, DLG_OPEN_DOCUMENT, title, "");
}

int choose_output_file(file_ref* ref, const char* title) {
  std::string proposed = ref->dir[0] ? std::string(ref->dir) : std::string();
  if (!proposed.empty() && proposed.back() != '/') proposed += '/';
  proposed += ref->name;
  return take_name(ref, DLG_OUTPUT_FILE, title, proposed.c_str());
}

void build_drive_list() {}

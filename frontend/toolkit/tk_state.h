// Inside the toolkit: the program-wide toolkit record shared by its modules.
#pragma once
#include <string>
#include <vector>

#include "frontend/toolkit/resource.h"

struct tk_state {
  frl_resources res;
  bool resources_loaded = false;
  bool resources_tried = false;     // lazy load attempted (no fatal error then)
  std::string app_name = "trvwp";
  std::vector<std::string> error_log;
  // Set while the screen is up: shows an error box and waits for its answer.
  void (*show_error_box)(const char* text) = nullptr;
  // Set while the screen is up: restores the terminal before a fatal exit.
  void (*restore_screen)() = nullptr;
  void (*cleanup_hook)() = nullptr;
  bool in_cleanup = false;
};

extern tk_state tk;

// Finds the resource file along the data search path and reads it; 0 when
// loaded, else -1 with a message for the user in error.
int tk_load_resources(const char* file_name, std::string* error);

// Runs the shell's clean-up (once) and restores the screen.
void tk_shutdown_screen_and_shell();

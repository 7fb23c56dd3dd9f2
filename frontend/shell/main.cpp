// trvwp: the front end hands its command line to the toolkit, which runs
// the shell's hooks for the rest of the program's life.
#include "frontend/shell/shell_state.h"

int main(int argc, char** argv) { ui_main(argc, argv, shell_hooks()); }

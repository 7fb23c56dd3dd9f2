// The front end's own command line: the switches /braille, /simulated and
// /dbg, and the document names around them.
#pragma once
#include "frontend/jobs/file_ref.h"

enum batch_mode_kind : int { BATCH_NONE = 0, BATCH_EMBOSS = 1, BATCH_PRINT = 2 };

struct switch_state {
  int batch_mode;
  int keep_work_files;
  int argc;
  char** argv;
  int next_arg;
};

extern switch_state switches;

// Reads the switches of argv[1..argc-1] (case ignored; the last mode switch
// wins) and gives the number of document names among them.
void read_switches(int argc, char** argv, int* batch_mode, int* count, int* keep_work_files);

// The next argument that is not a switch, as a reference in the current
// directory (name cut to 63 characters); 0 after the last one.
int next_document_argument(file_ref* ref);

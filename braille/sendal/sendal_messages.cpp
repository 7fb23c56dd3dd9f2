// Levels of sendal's messages: notices below 11, warnings 11-30, errors 31-99
// (exit status 1), so the front end shows the error file after a failure.
#include "braille/sendal/sendal_messages.h"

int sendal_level(int code) {
  if (code < SENDAL_DONE) return 0;
  if (code < SENDAL_NOT_A_CELL) return 1;
  if (code < SENDAL_NO_FILE) return 20;
  return 60;
}

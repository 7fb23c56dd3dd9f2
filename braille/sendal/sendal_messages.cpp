// Levels of sendal's messages: prompts, notices, warnings that keep the exit
// status 0 (the braille went out whole), and every failure at LEVEL_FATAL:
// nothing (or not all) was sent, so the job stopped (exit status 4) and the
// front end says so instead of "finished with warnings".
#include "braille/sendal/sendal_messages.h"

#include "braille/shared/brl_program.h"
#include "common/messages.h"

int sendal_level(int code) {
  if (code < SENDAL_DONE) return LEVEL_PROMPT;
  if (code < SENDAL_NOT_A_CELL) return LEVEL_NOTICE;
  if (code < SENDAL_NO_FILE) return BRL_LEVEL_CAUTION;
  return LEVEL_FATAL;
}

// Named parameters of the configuration file and prompted input values.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int PRM_ENTRY_BYTES = 17;

void prm_table_create(int entries);   // 0 entries: no table; used by qelini
void prm_add_line(const char* text_from_dot, uint8_t priority);
int prm_find(const char* name);
const char* prm_value(const char* name);
int prmboo(const char* name, int when_absent, int when_empty);
int16_t prmval(const char* name, const char* keywords, int16_t fallback);
int16_t keyword_index(const char* text, const char* keywords, const int16_t* map);

// Prompted values: from the command line, the response file or the console.
int cget(const char* name, int code, const char* shown, int size, char* answer);
FILE* chnl(const char* name, int code, const char* mode, const char* default_name,
           char* path_out);
int16_t cint(const char* name, int code, int lowest, int highest, int fallback);
int ctval(const char* name, int code, int fallback);

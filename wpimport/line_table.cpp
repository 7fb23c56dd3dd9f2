// The line-table reader. Its open file lives in the library's state so that
// one table file at a time is enforced program-wide.
#include "wpimport/line_table.h"

#include <cstdio>
#include <cstring>

#include "common/helpers.h"
#include "common/messages.h"
#include "common/qel_state.h"

namespace {

constexpr const char* RTBLI = "rtbli";

struct table_reader {
  char path[QEL_PATH_MAX + 1];
  int line_number;
  char line[TABLE_LINE_BYTES + 1];  // the kept bytes of the current line
};
table_reader reader;

// Reads one line, keeping at most keep bytes; the length of the whole line
// (which may be longer than what was kept), or -1 at the end of the file
// before any byte. A last line without its line feed is fatal.
long read_raw_line(int keep) {
  FILE* stream = qel.table_file;
  long length = 0;
  int c;
  reader.line[0] = '\0';
  reader.line_number++;
  while ((c = getc(stream)) != EOF && c != '\n') {
    if (length < keep) {
      reader.line[length] = char(c);
      reader.line[length + 1] = '\0';
    }
    length++;
  }
  if (c == EOF) {
    if (length == 0) return -1;
    table_fatal(RTBLI_END_IN_LINE);
  }
  return length;
}

}  // namespace

void table_open(const char* name) {
  if (qel.table_file) msg_report(RTBLI, RTBLI_ALREADY_OPEN, LEVEL_FATAL, name);
  qel.table_file = open_searched(name, "r", reader.path);
  if (!qel.table_file) {
    msg_report(RTBLI, RTBLI_NOT_FOUND, LEVEL_FATAL, name);
    exit_fatal();
  }
  reader.line_number = 0;
  reader.line[0] = '\0';
}

void table_read_raw(char* out, int limit) {
  long length = read_raw_line(TABLE_LINE_BYTES);
  if (length < 0) {
    out[0] = '\0';
    return;
  }
  if (length > limit) table_fatal(RTBLI_TOO_LONG);
  memcpy(out, reader.line, strlen(reader.line) + 1);  // the kept bytes only
}

int table_read_entry(char* out) {
  for (;;) {
    long length = read_raw_line(TABLE_LINE_BYTES);
    if (length < 0) table_fatal(RTBLI_END_IN_LINE);  // the table stops short
    const char* p = reader.line;
    const char* end = reader.line + strlen(reader.line);
    int n = 0;
    bool comment = false;
    while (p < end) {
      if (*p != '|') {
        out[n++] = *p++;
        continue;
      }
      p++;
      if (p == end) break;  // a bar at the end ends the entry
      if (*p == ' ') {
        comment = n == 0;
        break;
      }
      if (*p >= '0' && *p <= '9') {
        if (end - p < 3 || !(p[1] >= '0' && p[1] <= '9') || !(p[2] >= '0' && p[2] <= '9'))
          table_fatal(RTBLI_BAD_DIGITS);
        int value = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
        if (value > 255) table_fatal(RTBLI_ABOVE_255);
        out[n++] = char(value);
        p += 3;
        continue;
      }
      out[n++] = *p++;  // any other escaped character is itself
    }
    if (comment) continue;
    while (n > 0 && out[n - 1] == ' ') n--;
    out[n] = '\0';
    return n;
  }
}

void table_report_expected(const char* expected) {
  msg_report(RTBLI, RTBLI_EXPECTED, LEVEL_NOTICE, expected);
}

void table_fatal(int error) {
  char where[QEL_PATH_MAX + 16];
  snprintf(where, sizeof where, "%s %d", reader.path, reader.line_number);
  msg_report(RTBLI, RTBLI_WHERE, LEVEL_NOTICE, where);
  msg_report(RTBLI, error, LEVEL_FATAL, reader.line);
  exit_fatal();
}

void table_close() {
  if (qel.table_file) fclose(qel.table_file);
  qel.table_file = nullptr;
}

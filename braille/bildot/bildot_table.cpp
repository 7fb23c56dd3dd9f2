// bildot's work: line-by-line replacement of the set-up entries of VANTO.OCT.
#include "braille/bildot/bildot_table.h"

#include <cstdio>
#include <vector>

#include "braille/bildot/bildot_messages.h"
#include "braille/shared/embosser_table.h"
#include "braille/shared/table_file.h"
#include "common/startup.h"
#include "platform/host_files.h"
#include "platform/host_output.h"

namespace {

struct text_line {
  std::string body;
  std::string end;  // "\r\n", "\n" or "" for a last line without an end
};

std::vector<text_line> split_lines(const std::string& text) {
  std::vector<text_line> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back({text.substr(start), ""});
      break;
    }
    size_t body_end = nl > start && text[nl - 1] == '\r' ? nl - 1 : nl;
    lines.push_back({text.substr(start, body_end - start), text.substr(body_end, nl + 1 - body_end)});
    start = nl + 1;
  }
  return lines;
}

// "  lines 26   # comment" with the value replaced; the key's own spelling,
// the indentation and the comment stay. The values of these keys are single
// plain words, so the second word ends at the first blank.
std::string replace_value(const std::string& body, const std::string& value) {
  size_t key = body.find_first_not_of(" \t");
  size_t key_end = body.find_first_of(" \t", key);
  size_t word = body.find_first_not_of(" \t", key_end);
  size_t word_end = body.find_first_of(" \t", word);
  std::string rest = word_end == std::string::npos ? "" : body.substr(word_end);
  return body.substr(0, word) + value + rest;
}

int fail(bildot_fault& fault, int code, std::string extra) {
  fault.code = code;
  fault.extra = std::move(extra);
  return code;
}

}  // namespace

int bildot_rewrite(const std::string& name, const std::string& text, const bildot_values& values,
                   std::string& out, bildot_fault& fault) {
  table_file file;
  table_error error;
  if (table_file_parse(name.c_str(), text.data(), text.size(), file, error) != TABLE_OK)
    return fail(fault, BILDOT_MALFORMED, table_error_text(error));
  struct setting {
    const char* key;
    std::string value;
  };
  const setting settings[] = {
      {"lines", std::to_string(values.lines)},
      {"cells", std::to_string(values.cells)},
      {"fill_pages", values.fill_pages ? "yes" : "no"},
      {"wrap_full", values.wrap_full ? "yes" : "no"},
  };
  std::vector<text_line> lines = split_lines(text);
  std::string line_end = !lines.empty() && !lines[0].end.empty() ? lines[0].end : "\r\n";
  std::vector<std::string> missing;
  for (const setting& s : settings) {
    std::vector<const table_entry*> found = table_find_all(file, "embosser", s.key);
    if (found.empty()) missing.push_back(std::string(s.key) + " " + s.value);
    for (const table_entry* e : found) {
      text_line& l = lines[static_cast<size_t>(e->line - 1)];
      l.body = replace_value(l.body, s.value);
    }
  }
  out.clear();
  for (const text_line& l : lines) {
    out += l.body + l.end;
    if (!missing.empty() && l.body.find("[embosser]") != std::string::npos &&
        l.body.find_first_not_of(" \t") == l.body.find("[embosser]")) {
      if (l.end.empty()) out += line_end;
      for (const std::string& m : missing) out += m + line_end;
      missing.clear();
    }
  }
  // Read the result back as sendal will: a table bildot writes must work.
  table_file check;
  embosser_table table;
  if (table_file_parse(name.c_str(), out.data(), out.size(), check, error) != TABLE_OK ||
      embosser_table_from(check, table, error) != TABLE_OK)
    return fail(fault, BILDOT_MALFORMED, table_error_text(error));
  if (table.lines != values.lines || table.cells != values.cells)
    return fail(fault, BILDOT_MALFORMED, name + ": the page size could not be set");
  return 0;
}

namespace {

// Written beside the table and put in its place only when whole: a full
// disk or a stop leaves the old table as it was.
int write_table(const std::string& target, const std::string& text) {
  host_output out;
  FILE* f = host_output_open(out, target.c_str(), "wb");
  if (f == nullptr) return -1;
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
    host_output_discard(out);
    return -1;
  }
  return host_output_commit(out) != 0 ? -1 : 0;
}

}  // namespace

int bildot_run(const std::string& input, const std::string& output, const bildot_values& values,
               bildot_fault& fault, std::string* written) {
  std::string found;
  int open_rc = TABLE_OK;
  FILE* in = table_file_open(input.c_str(), found, open_rc);
  if (in == nullptr && open_rc == TABLE_NOT_REGULAR)
    return fail(fault, BILDOT_MALFORMED, found + ": not a regular file");
  // A bare name was looked for along the search path: say where.
  if (in == nullptr && input.find('/') == std::string::npos)
    return fail(fault, BILDOT_NOT_FOUND, input + " (looked for in " + searched_folders_text() + ")");
  if (in == nullptr) return fail(fault, BILDOT_NOT_FOUND, input);
  const std::string target = output.empty() ? found : output;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
  std::fclose(in);
  table_file file;
  table_error error;
  embosser_table table;
  if (table_file_parse(input.c_str(), text.data(), text.size(), file, error) != TABLE_OK ||
      embosser_table_from(file, table, error) != TABLE_OK)
    return fail(fault, BILDOT_MALFORMED, table_error_text(error));
  std::string rewritten;
  if (int rc = bildot_rewrite(input, text, values, rewritten, fault)) return rc;
  if (write_table(target, rewritten) == 0) {
    if (written) *written = target;
    return 0;
  }
  // A table shared by every user (a read-only install) is not the user's to
  // change: their own copy goes to their directory, which is searched first.
  const bool in_place = output.empty() || output == input || output == found;
  const std::string user_dir = host_user_dir();
  const size_t slash = found.rfind('/');
  const std::string base = slash == std::string::npos ? found : found.substr(slash + 1);
  const std::string copy = user_dir + base;
  if (in_place && !user_dir.empty() && copy != found && host_make_user_dir() == 0 &&
      write_table(copy, rewritten) == 0) {
    if (written) *written = copy;
    return 0;
  }
  return fail(fault, BILDOT_WRITE_FAILED, target);
}

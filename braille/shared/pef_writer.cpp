// PEF from BRF, a line at a time.
#include "braille/shared/pef_writer.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/host_time.h"

namespace {

constexpr char FORM_FEED = '\f';

// Length of the UTF-8 sequence at text[at], 0 when it is not one.
size_t utf8_length(const std::string& text, size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3
                : (lead >> 3) == 0x1e ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 0;
  return length;
}

// Text as XML character data. A file name in another encoding than UTF-8
// would make the document unreadable: such bytes become "?".
void escaped(const std::string& text, std::string& out) {
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    size_t length = utf8_length(text, i);
    if (length == 0) {
      out += '?';
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    ++i;
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    // Control bytes have no place in XML 1.0 text.
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) out += ' ';
    else out += c;
  }
}

void open_page(pef_writer_state& w, std::string& out) {
  if (w.page_open) return;
  out += "        <page>\n";
  w.page_open = true;
  w.page_rows = 0;
}

void close_page(pef_writer_state& w, std::string& out) {
  open_page(w, out);  // a form feed with no line before it is an empty page
  out += "        </page>\n";
  w.page_open = false;
  w.pages = true;
}

void put_row(pef_writer_state& w, std::string& out) {
  // A run of lines with no form feeds (no pagination) still keeps to the
  // page's height.
  if (w.page_open && w.page_rows >= w.info.rows) close_page(w, out);
  open_page(w, out);
  if (w.line.empty()) {
    out += "          <row/>\n";
  } else {
    out += "          <row>";
    for (char c : w.line) {
      int pattern = w.cells[static_cast<unsigned char>(c)];
      out += unicode_braille(pattern < 0 ? 0 : pattern);
    }
    out += "</row>\n";
  }
  w.line.clear();
  ++w.page_rows;
}

// FNV-1a, 64 bits: the same name and date always give the same identifier.
uint64_t fnv1a(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

void pef_begin(pef_writer_state& w, const pef_info& info, std::string& out) {
  w = pef_writer_state{};
  w.info = info;
  cell_patterns_from_order(NORTH_AMERICAN_CELLS, w.cells);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<pef version=\"2008-1\" xmlns=\"http://www.daisy.org/ns/2008/pef\">\n"
         "  <head>\n"
         "    <meta xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
         "      <dc:format>application/x-pef+xml</dc:format>\n"
         "      <dc:identifier>";
  escaped(info.identifier, out);
  out += "</dc:identifier>\n";
  if (!info.title.empty()) {
    out += "      <dc:title>";
    escaped(info.title, out);
    out += "</dc:title>\n";
  }
  out += "      <dc:date>";
  escaped(info.date, out);
  out += "</dc:date>\n      <dc:language>";
  escaped(info.language, out);
  out += "</dc:language>\n    </meta>\n  </head>\n  <body>\n";
  out += "    <volume cols=\"" + std::to_string(info.cols) + "\" rows=\"" +
         std::to_string(info.rows) + "\" rowgap=\"0\" duplex=\"" +
         (info.duplex ? "true" : "false") + "\">\n      <section>\n";
}

void pef_feed(pef_writer_state& w, const char* data, size_t size, std::string& out) {
  for (size_t i = 0; i < size; ++i) {
    char c = data[i];
    bool was_cr = w.after_cr;
    w.after_cr = false;
    if (c == '\n') {
      if (!was_cr) put_row(w, out);
    } else if (c == '\r') {
      put_row(w, out);
      w.after_cr = true;
    } else if (c == FORM_FEED) {
      if (!w.line.empty()) put_row(w, out);
      close_page(w, out);
    } else {
      w.line += c;
    }
  }
}

void pef_end(pef_writer_state& w, std::string& out) {
  if (!w.line.empty()) put_row(w, out);
  // A section holds at least one page, even for an empty document.
  if (w.page_open || !w.pages) close_page(w, out);
  out += "      </section>\n    </volume>\n  </body>\n</pef>\n";
}

pef_info pef_info_for(const std::string& path, int cols, int rows, bool duplex) {
  pef_info info;
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  info.title = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  std::tm local{};
  host_local_time(&local);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  info.date = date;
  char id[24];
  std::snprintf(id, sizeof id, "%016llx",
                static_cast<unsigned long long>(fnv1a(info.title + "/" + info.date)));
  info.identifier = std::string("trvwp-") + id;
  info.cols = cols;
  info.rows = rows;
  info.duplex = duplex;
  return info;
}

// Simulated braille as a PDF file: every dot is one use of a small form
// (a filled dot or an unraised ring), the ink text is Courier. Copies share
// the content stream of their page.
#include <map>
#include <string>
#include <vector>

#include "braille/sendal/sendal_printer.h"
#include "braille/sendal/sendal_sheet.h"

namespace {

constexpr int OBJ_CATALOG = 1;
constexpr int OBJ_PAGES = 2;
constexpr int OBJ_FONT = 3;
constexpr int OBJ_DOT = 4;
constexpr int OBJ_RING = 5;
constexpr int OBJ_FIRST_FREE = 6;

std::string pdf_string(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

// Four Bezier arcs around the origin.
std::string circle(double r) {
  double k = 0.5523 * r;
  auto n = sheet_number;
  return n(r) + " 0 m " + n(r) + " " + n(k) + " " + n(k) + " " + n(r) + " 0 " + n(r) + " c " +
         n(-k) + " " + n(r) + " " + n(-r) + " " + n(k) + " " + n(-r) + " 0 c " + n(-r) + " " +
         n(-k) + " " + n(-k) + " " + n(-r) + " 0 " + n(-r) + " c " + n(k) + " " + n(-r) + " " +
         n(r) + " " + n(-k) + " " + n(r) + " 0 c";
}

std::string stream_object(const std::string& dictionary, const std::string& data) {
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

std::string form(double r, const std::string& paint) {
  std::string box = sheet_number(-r - 1) + " " + sheet_number(-r - 1) + " " +
                    sheet_number(r + 1) + " " + sheet_number(r + 1);
  return stream_object("/Type /XObject /Subtype /Form /BBox [" + box + "]", paint);
}

std::string page_content(const print_job& job, const sheet_geometry& g, int index, size_t side,
                         sendal_fault& warning) {
  std::string s;
  if (index < 0) return s;
  const brf_page& page = job.doc->pages[static_cast<size_t>(index)];
  int margin = sendal_margin_for(job.layout, side);
  std::string text;
  for (size_t n = 0; n < page.lines.size(); ++n) {
    int row = job.layout.top_lines + static_cast<int>(n);
    std::string clean = sheet_clean_line(page.lines[n], job.table->patterns, index + 1, n + 1, warning);
    for (size_t c = 0; c < clean.size(); ++c) {
      int pattern = job.table->patterns[static_cast<unsigned char>(clean[c])];
      for (int bit = 0; bit < 6; ++bit) {
        bool raised = (pattern >> bit & 1) != 0;
        if (!raised && !job.settings.empty_dots) continue;
        s += "q 1 0 0 1 " + sheet_number(sheet_dot_x(g, margin + static_cast<int>(c), bit)) + " " +
             sheet_number(sheet_dot_y(g, row, bit)) + (raised ? " cm /Dt Do Q\n" : " cm /Rg Do Q\n");
      }
    }
    if (job.settings.ink_text && !clean.empty())
      text += "1 0 0 1 " + sheet_number(sheet_ink_x(g, margin)) + " " +
              sheet_number(sheet_dot_y(g, row, 0) - g.ink_drop) + " Tm " +
              pdf_string(sheet_ink_line(clean, job.settings.ink_blank)) + " Tj\n";
    if (job.settings.line_numbers)
      text += "1 0 0 1 " + sheet_number(g.number_x) + " " +
              sheet_number(sheet_dot_y(g, row, 1) - 0.35 * g.ink_size) + " Tm " +
              pdf_string(std::to_string(n + 1)) + " Tj\n";
  }
  if (!text.empty())
    s += "BT /F1 " + sheet_number(g.ink_size) + " Tf " + sheet_number(g.cell - 0.6 * g.ink_size) +
         " Tc\n" + text + "ET\n";
  return s;
}

struct pdf_writer {
  const sendal_sink* put = nullptr;
  size_t written = 0;
  std::map<int, size_t> offsets;

  int object(int number, const std::string& body) {
    offsets[number] = written;
    return emit(std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
  }
  int emit(const std::string& bytes) {
    written += bytes.size();
    return (*put)(bytes);
  }
};

}  // namespace

int print_pdf(const print_job& job, const sendal_sink& put, sendal_fault& warning) {
  sheet_geometry g = sheet_geometry_for(job);
  pdf_writer w;
  w.put = &put;
  // The binary comment line marks the file as binary for transfer programs.
  if (int rc = w.emit("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")) return rc;
  if (int rc = w.object(OBJ_FONT, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier "
                                  "/Encoding /WinAnsiEncoding >>"))
    return rc;
  if (int rc = w.object(OBJ_DOT, form(g.radius, circle(g.radius) + " f"))) return rc;
  if (int rc = w.object(OBJ_RING, form(g.radius, sheet_number(g.radius * 0.3) + " w " +
                                                     circle(g.radius * 0.8) + " S")))
    return rc;
  const std::vector<int>& sequence = job.plan->sequence;
  // One content stream per distinct (page, margin) pair: copies reuse it.
  std::map<std::pair<int, int>, int> contents;
  int next = OBJ_FIRST_FREE;
  for (size_t side = 0; side < sequence.size(); ++side) {
    auto key = std::make_pair(sequence[side], sendal_margin_for(job.layout, side));
    if (contents.count(key) != 0) continue;
    contents[key] = next;
    std::string data = page_content(job, g, sequence[side], side, warning);
    if (int rc = w.object(next++, stream_object("", data))) return rc;
  }
  std::string media = "[0 0 " + sheet_number(g.width) + " " + sheet_number(g.height) + "]";
  std::string kids;
  for (size_t side = 0; side < sequence.size(); ++side) {
    int content = contents[std::make_pair(sequence[side], sendal_margin_for(job.layout, side))];
    int number = next++;
    kids += std::to_string(number) + " 0 R ";
    if (int rc = w.object(number, "<< /Type /Page /Parent 2 0 R /MediaBox " + media +
                                      " /Resources << /Font << /F1 3 0 R >> /XObject << /Dt 4 0 R "
                                      "/Rg 5 0 R >> >> /Contents " +
                                      std::to_string(content) + " 0 R >>"))
      return rc;
  }
  if (int rc = w.object(OBJ_PAGES, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                       std::to_string(sequence.size()) + " >>"))
    return rc;
  std::string prefs = job.layout.interpoint ? " /ViewerPreferences << /Duplex /DuplexFlipLongEdge >>" : "";
  if (int rc = w.object(OBJ_CATALOG, "<< /Type /Catalog /Pages 2 0 R" + prefs + " >>")) return rc;
  size_t xref = w.written;
  std::string table = "xref\n0 " + std::to_string(next) + "\n0000000000 65535 f \n";
  for (int n = 1; n < next; ++n) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", w.offsets[n]);
    table += entry;
  }
  table += "trailer\n<< /Size " + std::to_string(next) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
  return w.emit(table);
}

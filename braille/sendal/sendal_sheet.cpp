// Geometry of printed simulated braille.
#include "braille/sendal/sendal_sheet.h"

#include <algorithm>
#include <cstdio>

#include "braille/sendal/sendal_messages.h"

namespace {

constexpr double POINTS_PER_MM = 72.0 / 25.4;

std::string rstrip(const std::string& line) {
  size_t end = line.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

}  // namespace

sheet_geometry sheet_geometry_for(const print_job& job) {
  const printer_table& t = *job.table;
  const print_settings& s = job.settings;
  sheet_geometry g;
  g.width = t.paper_w * POINTS_PER_MM;
  g.height = t.paper_h * POINTS_PER_MM;
  int cells = 1;
  int lines = 1;
  for (int page = job.plan->first; page <= job.plan->last; ++page) {
    const brf_page& p = job.doc->pages[static_cast<size_t>(page - 1)];
    lines = std::max(lines, static_cast<int>(p.lines.size()));
    for (const std::string& l : p.lines) cells = std::max(cells, static_cast<int>(rstrip(l).size()));
  }
  cells += job.layout.margin_cells;
  lines += job.layout.top_lines;
  double cell = t.cell_spacing * POINTS_PER_MM;
  double dot = t.dot_spacing * POINTS_PER_MM;
  double size = t.dot_size * POINTS_PER_MM;
  // The ink text may be no wider than a cell, or the characters would run
  // into their neighbours.
  double ink = std::min(t.ink_size, cell / 0.6 * 0.9);
  double ink_band = s.ink_text ? ink * 1.2 + s.ink_gap : 0;
  double line = t.line_spacing * POINTS_PER_MM + ink_band;
  double numbers = s.line_numbers ? 3.5 * 0.6 * ink : 0;
  double need_w = numbers + (cells - 1) * cell + dot + size;
  double need_h = (lines - 1) * line + 2 * dot + size + ink_band;
  double avail_w = g.width - (t.margin_l + t.margin_r) * POINTS_PER_MM;
  double avail_h = g.height - (t.margin_t + t.margin_b) * POINTS_PER_MM;
  g.scale = std::min({1.0, avail_w / need_w, avail_h / need_h});
  if (g.scale <= 0) g.scale = 0.01;
  g.cell = cell * g.scale;
  g.dot = dot * g.scale;
  g.line = line * g.scale;
  g.radius = size / 2 * g.scale;
  g.ink_size = ink * g.scale;
  g.ink_drop = 2 * g.dot + g.radius + (s.ink_gap * g.scale) + g.ink_size * 0.95;
  g.number_x = t.margin_l * POINTS_PER_MM;
  g.origin_x = g.number_x + numbers * g.scale + g.radius;
  g.origin_y = g.height - t.margin_t * POINTS_PER_MM - g.radius;
  return g;
}

std::string sheet_clean_line(const std::string& line, const cell_patterns& patterns, int page,
                             size_t line_number, sendal_fault& warning) {
  std::string clean = rstrip(line);
  for (char& c : clean) {
    if (patterns[static_cast<unsigned char>(c)] < 0) {
      if (warning.code == 0)
        sendal_fail(warning, SENDAL_NOT_A_CELL,
                    "page " + std::to_string(page) + " line " + std::to_string(line_number));
      c = ' ';
    }
  }
  return clean;
}

std::string sheet_ink_line(const std::string& clean, char ink_blank) {
  std::string ink = clean;
  for (char& c : ink) {
    if (c == ' ') c = ink_blank;
  }
  return ink;
}

std::string sheet_number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

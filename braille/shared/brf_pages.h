// A BRF file as pages of lines: form feeds end pages, CR LF (or a lone LF or
// CR) ends lines, a 1A byte ends the file.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct brf_page {
  std::vector<std::string> lines;  // without line ends
};

struct brf_document {
  std::vector<brf_page> pages;
};

// Splits bytes into pages. A form feed at the very end does not start an
// empty page; a file without any byte has no pages.
void brf_split_pages(const char* bytes, size_t size, brf_document& out);

constexpr int BRF_OK = 0;
constexpr int BRF_OPEN_FAILED = 1;
constexpr int BRF_READ_FAILED = 2;

// Reads a whole BRF file from a host path (binary).
int brf_read_file(const char* path, brf_document& out);

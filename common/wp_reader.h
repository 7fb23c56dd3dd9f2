// Reader of WordPerfect 5.0 and 5.1 documents: header, prefix index and
// packets, document summary, the body as tokens, pushed in-memory sources.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int WP_MAX_SOURCES = 8;

enum wp_token_result : int {
  WP_END = 256,         // end of the document
  WP_ERROR = 257,       // read error, cut token, or invalid code C8-CF
  WP_TOO_LONG = 258,    // token longer than the buffer: skipped
  WP_SOURCE_END = 259,  // end of a pushed source: popped
};

struct wp_doc {
  FILE* stream;
  uint32_t document_offset;
  uint8_t product_type;
  uint8_t file_type;
  uint8_t major_version;
  uint8_t minor_version;
  void* attached_first;
  void* attached_second;
  const uint8_t* source_pos[WP_MAX_SOURCES];
  const uint8_t* source_start[WP_MAX_SOURCES];
  int16_t source_kind[WP_MAX_SOURCES];
  uint16_t source_remaining[WP_MAX_SOURCES];
  int16_t source_depth;
};

struct wp_summary {
  char creation_date[26];
  char descriptive_name[69];
  char descriptive_type[21];
  char author[61];
  char typist[61];
  char subject[160];
  char account[160];
  char keywords[160];
  char abstract_text[781];
};

struct wp_packet_entry {
  uint16_t type;
  uint32_t length;
  uint32_t offset;
};

int wp_open(wp_doc* doc, FILE* stream);
int wp_next_byte(wp_doc* doc);
int wp_next_token(wp_doc* doc, uint8_t* buffer, size_t size, size_t* length);
int wp_push_source(wp_doc* doc, const uint8_t* bytes, uint16_t count);
int wp_read16(wp_doc* doc, uint16_t* out);
int wp_read32(wp_doc* doc, uint32_t* out);
int wp_find_packet(wp_doc* doc, int after, uint16_t type, wp_packet_entry* entry);
int wp_read_summary(wp_doc* doc, wp_summary* summary);
int wp_copy_field(char* destination, const uint8_t** cursor, const uint8_t* end, int limit);
char* wp_plain_text(const uint8_t* coded, char* buffer, size_t size);
uint8_t wp_map_char(int charset, int character);

inline uint16_t wp_le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t wp_le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
         (uint32_t(p[3]) << 24);
}

// Markup tokenizer. Codes are matched against the converter's vocabulary,
// longest name first, so "$ptys4" is not read as "$p" and "$txi" not as "$tx".
// A code ends at its delimiter: one blank, a grave accent (after which the
// blank that follows is a real word space) or a line end; "$:" and "$;" have
// none.
#include "braille/vorten/markup.h"

#include <cctype>
#include <cstring>

namespace {

// Longest number, page text and unknown code name a token takes: what goes
// on past them is read as text, so no token is longer than a few hundred
// bytes whatever the markup (vorten cuts the markup a token's length before
// the end of what it holds).
constexpr size_t DIGITS_MOST = 18;
constexpr size_t TEXT_MOST = 64;
constexpr size_t LANGUAGE_LETTERS = 2;

struct code_name {
  const char* name;
  bool numbered;   // takes a number (and for cp a second one)
  bool tab;        // may carry an alignment letter and a dot leader
  bool delimited;  // ends with a delimiter
};

// Longest first among names that share a beginning.
const code_name CODE_NAMES[] = {
    {"leaf-", false, false, true}, {"wb-cb", false, false, true}, {"ptys", true, false, true},
    {"ptye", false, false, true},  {"frp\"", false, false, true}, {"ind", true, false, true},
    {"inm", true, false, true},    {"tas", true, true, true},     {"taa", true, true, true},
    {"tab", true, false, true},    {"hds", false, false, true},   {"hde", false, false, true},
    {"cbi", false, false, true},   {"txi", false, false, true},   {"tls", false, false, true},
    {"tle", false, false, true},   {"rfs", false, false, true},   {"rfe", false, false, true},
    {"g1", false, false, true},    {"g2", false, false, true},    {"rm", true, false, true},
    {"fr", false, false, true},    {"cp", true, false, true},     {"cb", false, false, true},
    {"wb", false, false, true},    {"cz", false, false, true},    {"tx", false, false, true},
    {"pg", false, false, true},    {"sl", true, false, true},     {"prs", false, false, true},
    {"pre", false, false, true},   {"lie", false, false, true},   {"li", true, false, true},
    {"lang", false, false, true},  {"p", false, false, true},     {"l", false, false, true},
    {":", false, false, false},    {";", false, false, false},    {"sps", false, false, true},
    {"spe", false, false, true},   {"sbs", false, false, true},   {"sbe", false, false, true},
    {"nts", false, false, true},   {"nte", false, false, true},   {"ee", false, false, true},
    {"ems", true, false, true},    {"eme", true, false, true},    {"tyi", true, false, true},
};

bool read_number(markup_reader& r, long& out) {
  size_t p = r.pos;
  bool negative = false;
  if (p < r.size && r.data[p] == '-') {
    negative = true;
    ++p;
  }
  if (p >= r.size || !std::isdigit(static_cast<unsigned char>(r.data[p]))) return false;
  long n = 0;
  size_t first = p;
  while (p < r.size && p - first < DIGITS_MOST && std::isdigit(static_cast<unsigned char>(r.data[p]))) {
    if (n < 100000000) n = n * 10 + (r.data[p] - '0');
    ++p;
  }
  r.pos = p;
  out = negative ? -n : n;
  return true;
}

void skip_delimiter(markup_reader& r) {
  if (r.pos >= r.size) return;
  char c = r.data[r.pos];
  if (c == ' ' || c == '`' || c == '\n') {
    ++r.pos;
  } else if (c == '\r') {
    ++r.pos;
    if (r.pos < r.size && r.data[r.pos] == '\n') ++r.pos;
  }
}

void read_code(markup_reader& r, markup_token& t) {
  // r.pos is just past the '$'.
  for (const code_name& code : CODE_NAMES) {
    size_t n = std::strlen(code.name);
    if (r.size - r.pos < n || std::memcmp(r.data + r.pos, code.name, n) != 0) continue;
    size_t after = r.pos + n;
    // A plain letter name must not run on into more letters ("$pxyz").
    if (std::isalpha(static_cast<unsigned char>(code.name[n - 1])) && after < r.size &&
        std::isalpha(static_cast<unsigned char>(r.data[after])) && !code.tab &&
        std::strcmp(code.name, "lang") != 0)
      continue;
    r.pos = after;
    t.kind = MARKUP_CODE;
    t.name = code.name;
    if (code.numbered) {
      t.has_number = read_number(r, t.number);
      if (t.has_number && t.name == "cp" && r.pos < r.size && r.data[r.pos] == ':') {
        ++r.pos;
        t.has_second = read_number(r, t.second);
      }
      if (code.tab && r.pos < r.size && std::isalpha(static_cast<unsigned char>(r.data[r.pos])) &&
          r.data[r.pos] != 'p') {
        t.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(r.data[r.pos])));
        ++r.pos;
      }
      if (code.tab && r.size - r.pos >= 2 && r.data[r.pos] == 'p' && r.data[r.pos + 1] == '"') {
        t.leader = true;
        r.pos += 2;
      }
    }
    if (t.name == "lang") {
      // The WordPerfect language code, two letters: "$langNL ".
      while (r.pos < r.size && t.text.size() < LANGUAGE_LETTERS &&
             std::isalpha(static_cast<unsigned char>(r.data[r.pos])))
        t.text += static_cast<char>(std::toupper(static_cast<unsigned char>(r.data[r.pos++])));
    }
    if (t.name == "frp\"") {
      t.name = "fr";
      t.leader = true;
    }
    if (t.name == "leaf-") {
      if (r.pos < r.size && r.data[r.pos] == ' ') ++r.pos;
      while (r.pos < r.size && t.text.size() < TEXT_MOST && r.data[r.pos] != '\n' &&
             r.data[r.pos] != '\r')
        t.text += r.data[r.pos++];
    }
    if (code.delimited) skip_delimiter(r);
    return;
  }
  t.kind = MARKUP_UNKNOWN;
  t.text.assign(1, '$');
  while (r.pos < r.size && t.text.size() < TEXT_MOST) {
    char c = r.data[r.pos];
    if (c == ' ' || c == '`' || c == '\n' || c == '\r' || c == '$') break;
    t.text += c;
    ++r.pos;
  }
  skip_delimiter(r);
}

// One UTF-8 character; false for a byte that does not start a valid one.
bool read_utf8(markup_reader& r, char32_t& out) {
  const unsigned char* d = reinterpret_cast<const unsigned char*>(r.data);
  unsigned char b = d[r.pos];
  int extra;
  char32_t cp;
  if (b < 0x80) {
    out = b;
    ++r.pos;
    return true;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1;
    cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3;
    cp = b & 0x07;
  } else {
    return false;
  }
  if (r.size - r.pos <= static_cast<size_t>(extra)) return false;
  for (int i = 1; i <= extra; ++i) {
    unsigned char c = d[r.pos + i];
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  static const char32_t LEAST_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
  if (cp < LEAST_FOR_LENGTH[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  r.pos += extra + 1;
  out = cp;
  return true;
}

}  // namespace

void markup_open(markup_reader& reader, const char* data, size_t size) {
  reader.data = data;
  reader.size = size;
  reader.pos = 0;
}

void markup_next(markup_reader& r, markup_token& t) {
  t = markup_token{};
  if (r.pos >= r.size) return;
  char c = r.data[r.pos];
  if (c == '$') {
    if (r.pos + 1 < r.size && r.data[r.pos + 1] == '$') {
      r.pos += 2;
      t.kind = MARKUP_CHAR;
      t.ch = '$';
      return;
    }
    if (r.pos + 1 < r.size && r.data[r.pos + 1] == '_') {
      // "$_" is an underscore of the text; a bare one marks emphasis.
      r.pos += 2;
      t.kind = MARKUP_CHAR;
      t.ch = '_';
      t.literal = true;
      return;
    }
    ++r.pos;
    read_code(r, t);
    return;
  }
  if (c == '\r' && r.pos + 1 < r.size && r.data[r.pos + 1] == '\n') ++r.pos;
  char32_t cp;
  if (!read_utf8(r, cp)) {
    t.kind = MARKUP_BAD_BYTE;
    t.ch = static_cast<unsigned char>(r.data[r.pos++]);
    return;
  }
  t.kind = MARKUP_CHAR;
  t.ch = cp;
}

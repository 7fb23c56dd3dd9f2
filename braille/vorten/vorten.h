// vorten's translation: markup text in, braille stream (brl_stream.h) out.
// Plain text goes through liblouis with the grade 1 or grade 2 table, courier
// text with the computer braille table, braille-font text is taken as ASCII
// braille as it stands; emphasis marks become the code's indicators.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "braille/vorten/vorten_tables.h"

// Prompts (the order of the values) and messages of vorten.ERM.
constexpr int VORTEN_ASK_TABLE = 10;          // translation table file
constexpr int VORTEN_ASK_SPECIAL = 20;        // special-character table
constexpr int VORTEN_ASK_INPUT = 30;          // markup file
constexpr int VORTEN_ASK_OUTPUT = 40;         // braille stream file
constexpr int VORTEN_MSG_BANNER = 1;
constexpr int VORTEN_MSG_TABLE_MISSING = 1010;  // 200, the file name
constexpr int VORTEN_MSG_TABLE_BAD = 1020;      // 200, "FILE line N: fault"
constexpr int VORTEN_MSG_LOUIS_TABLE = 1030;    // 200, the liblouis table list
constexpr int VORTEN_MSG_LOUIS_FAILED = 1040;   // 200, the table list
constexpr int VORTEN_MSG_READ = 1050;           // 200, the input file name
constexpr int VORTEN_MSG_WRITE = 1060;          // 200, the output file name
constexpr int VORTEN_MSG_UNKNOWN_CODE = 1070;   // 30, the code
constexpr int VORTEN_MSG_BAD_BYTE = 1080;       // 30, the byte in hex
constexpr int VORTEN_MSG_NOT_CELL = 1090;       // 30, the character as U+XXXX

constexpr int VORTEN_OK = 0;
constexpr int VORTEN_LOUIS_FAILED = 1;  // liblouis could not translate

// A message for the caller to report: number, level and extra text.
struct VortenNote {
  int code;
  int level;
  std::string extra;
};

// Where a part of the markup starts: the state the conversion is in there.
struct VortenState {
  int grade = 2;
  int mode = 0;           // plain text
  bool in_passage = false;
};
struct VortenPart {
  size_t begin;
  size_t end;
  VortenState state;
};

// Cuts the markup into about parts pieces at line ends, so that each can be
// converted on its own and the pieces' streams joined give the whole one.
std::vector<VortenPart> vorten_split(const VortenTables& tables, const char* markup, size_t size,
                                     int parts);
// One piece, without the stream's header line.
int vorten_convert_part(const VortenTables& tables, const char* markup, const VortenPart& part,
                        std::string& stream, std::vector<VortenNote>& notes);
// The whole markup with up to workers worker processes (1: in this process).
int vorten_convert_parallel(const VortenTables& tables, const char* markup, size_t size,
                            int workers, std::string& stream, std::vector<VortenNote>& notes);

// Converts the whole markup. Notes are collected in order of appearance;
// at most one note per distinct fault text is kept so a long document with
// one odd character does not flood the error file.
int vorten_convert(const VortenTables& tables, const char* markup, size_t size,
                   std::string& stream, std::vector<VortenNote>& notes);

// WordPerfect's own names of its characters, from the character-set files
// (CHMAP001.CSM ..): what vorten writes for a character that has no braille,
// and how its message names it.
#pragma once
#include <string>
#include <vector>

constexpr int VORTEN_CHAR_SETS = 11;  // sets 1-11; 12 is the user's own

struct vorten_csm_entry {
  int set = 0;
  int number = 0;
  std::u32string text;  // what the character stands for
  std::string name;     // the name column, as written
};

// The entries of one CSM file's text, in character order; those whose text
// cannot be decoded are left out.
std::vector<vorten_csm_entry> vorten_csm_parse(int set, const std::string& bytes);
// One set read along the search path; empty when the file is not there.
std::vector<vorten_csm_entry> vorten_csm_load(int set);

// The first character of sets 1-11 whose text is c alone (blanks aside):
// its set, number and lower-case name. The files are read at the first call.
// False when no set holds c by itself.
bool vorten_char_name(char32_t c, vorten_csm_entry& out);

// Typeforms: the kinds of print emphasis that braille shows, numbered as the
// markup names them ("$ems2 " ... bold), and which WordPerfect attribute
// stands for which. wpxin writes the kind, vorten writes its indicators and
// the transcriber's notes page lists the kinds a document uses.
//
// UEB 9.1 has four typeforms of its own and five transcriber-defined ones.
// Print attributes that only change the size of the type (extra large to
// fine), and the display faces outline, shadow and small capitals, are not
// emphasis: braille does not show them. Double underline, strikeout and
// redline carry meaning (a second underline, deleted text, revised text), so
// each gets a transcriber-defined typeform of its own.
#pragma once

enum typeform_kind : int {
  TYPEFORM_NONE = 0,
  TYPEFORM_ITALIC = 1,
  TYPEFORM_BOLD = 2,
  TYPEFORM_UNDERLINE = 3,
  TYPEFORM_SCRIPT = 4,
  TYPEFORM_TD1 = 5,  // first transcriber-defined typeform (UEB 9.1)
  TYPEFORM_TD2 = 6,
  TYPEFORM_TD3 = 7,
  TYPEFORM_TD4 = 8,
  TYPEFORM_TD5 = 9,
};
constexpr int TYPEFORM_KINDS = 10;  // kinds 1 to 9, and none

// WordPerfect 5.x attribute numbers (byte 1 of the attribute on and off codes).
constexpr int WP_ATTR_EXTRA_LARGE = 0;
constexpr int WP_ATTR_VERY_LARGE = 1;
constexpr int WP_ATTR_LARGE = 2;
constexpr int WP_ATTR_SMALL = 3;
constexpr int WP_ATTR_FINE = 4;
constexpr int WP_ATTR_SUPERSCRIPT = 5;
constexpr int WP_ATTR_SUBSCRIPT = 6;
constexpr int WP_ATTR_OUTLINE = 7;
constexpr int WP_ATTR_ITALIC = 8;
constexpr int WP_ATTR_SHADOW = 9;
constexpr int WP_ATTR_REDLINE = 10;
constexpr int WP_ATTR_DOUBLE_UNDERLINE = 11;
constexpr int WP_ATTR_BOLD = 12;
constexpr int WP_ATTR_STRIKEOUT = 13;
constexpr int WP_ATTR_UNDERLINE = 14;
constexpr int WP_ATTR_SMALL_CAPS = 15;

// The typeform of a WordPerfect attribute; TYPEFORM_NONE for one braille does
// not show (and for the levels, superscript and subscript, which are no
// typeform).
constexpr int wp_typeform_kind(int attribute) {
  switch (attribute) {
    case WP_ATTR_ITALIC: return TYPEFORM_ITALIC;
    case WP_ATTR_BOLD: return TYPEFORM_BOLD;
    case WP_ATTR_UNDERLINE: return TYPEFORM_UNDERLINE;
    case WP_ATTR_DOUBLE_UNDERLINE: return TYPEFORM_TD1;
    case WP_ATTR_STRIKEOUT: return TYPEFORM_TD2;
    case WP_ATTR_REDLINE: return TYPEFORM_TD3;
    default: return TYPEFORM_NONE;
  }
}

// The kind's name as the transcriber's notes and OLMIN.SCT's sections call
// it: "italic", "bold", "underline", "script", "td1" ... "td5"; "" for none.
constexpr const char* typeform_name(int kind) {
  constexpr const char* NAMES[TYPEFORM_KINDS] = {"",    "italic", "bold", "underline", "script",
                                                 "td1", "td2",    "td3",  "td4",       "td5"};
  return kind > 0 && kind < TYPEFORM_KINDS ? NAMES[kind] : "";
}

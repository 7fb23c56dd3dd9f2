// wpxin: a WordPerfect 5.0 or 5.1 document to dollar-sign markup.
#include "wpimport/convert_flow.h"

int main(int argc, char** argv) { wpxin_main(argc, argv); }

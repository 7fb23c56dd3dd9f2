// The store that holds wpxin's output text, for the program flow.
#pragma once
#include "wpimport/doc_store.h"

extern doc_store wpx_store;

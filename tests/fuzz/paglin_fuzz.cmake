set(FUZZ_LIBS_paglin paglinlib brlshared)

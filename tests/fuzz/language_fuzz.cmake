set(FUZZ_LIBS_language wpimport)

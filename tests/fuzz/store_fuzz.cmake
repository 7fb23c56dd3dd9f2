set(FUZZ_LIBS_store wpimport)

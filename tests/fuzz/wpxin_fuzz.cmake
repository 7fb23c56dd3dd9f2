set(FUZZ_LIBS_wpxin wpimport)

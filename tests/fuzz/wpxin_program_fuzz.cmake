set(FUZZ_LIBS_wpxin_program wpimport)

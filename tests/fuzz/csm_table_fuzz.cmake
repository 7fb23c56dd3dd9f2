set(FUZZ_LIBS_csm_table wpimport)

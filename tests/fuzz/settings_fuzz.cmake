set(FUZZ_LIBS_settings trvjobs)

set(FUZZ_LIBS_frl trvtk)

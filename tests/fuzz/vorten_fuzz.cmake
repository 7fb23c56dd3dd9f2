set(FUZZ_LIBS_vorten vortenlib brlshared)

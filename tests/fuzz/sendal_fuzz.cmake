set(FUZZ_LIBS_sendal sendallib brlshared)

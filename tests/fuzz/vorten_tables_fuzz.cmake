set(FUZZ_LIBS_vorten_tables vortenlib brlshared PkgConfig::LOUIS)

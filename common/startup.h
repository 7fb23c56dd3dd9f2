// Program start-up: environment, configuration file QLPRLS.QLR, the modes of
// the first argument, and the banners.
#pragma once

void read_env_paths();
void qelini(const char* program, const char* version, int first_year, int last_year,
            int argc, char** argv);

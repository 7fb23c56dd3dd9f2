// A private folder for one run's work files inside a temp directory that
// others may share: made with mkdtemp (mode 700), marked with the process
// that owns it, removed at the end; a dead run's folder is removed by the
// next run of the same user.
#pragma once
#include <string>

// The folders are named prefix followed by six characters of mkdtemp.
constexpr int HOST_RUN_DIR_SUFFIX = 6;

// Makes parent + prefix + "XXXXXX" (parent ends in '/' or is "" for the
// current directory) and writes this process's id into its owner mark.
// 0 with *made set to the folder and its '/', or the errno.
int host_make_run_dir(const char* parent, const char* prefix, std::string* made);

// Removes the folders of dead runs in parent: only directories named
// prefix and six characters, not links, owned by this user, mode 700,
// whose owner mark names a process that no longer exists. Only the files
// directly inside are removed (never through a link), then the folder; a
// folder holding anything else stays.
void host_clean_dead_run_dirs(const char* parent, const char* prefix);

// Removes the run's folder and the files in it; with keep_files the files
// and the folder stay, only the owner mark goes (a later run then leaves
// them alone). Only the process the mark names does either.
void host_end_run_dir(const std::string& dir, bool keep_files);

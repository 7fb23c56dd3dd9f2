// Worker processes for work that must not share a process (liblouis keeps
// global tables and is not thread-safe): each job runs in a forked child and
// hands its result back through a pipe.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Processors the host offers (at least 1).
int host_cpu_count();

// Runs work(0) .. work(count - 1) at the same time, each in its own child
// process, and puts their results in order into results. False when a child
// could not be started or did not finish cleanly; the caller then does the
// work itself.
bool host_run_workers(int count, const std::function<std::string(int)>& work,
                      std::vector<std::string>& results);

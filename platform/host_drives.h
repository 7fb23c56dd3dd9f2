// DOS drive letters on the host. TRVDRVS lists the drives: entries
// separated by ";", each either "letter=directory" or bare letters ("AC"
// names drives a and c and maps nothing). Without TRVDRVS, c is "/" and
// every file system mounted under /media or /mnt gets the next free letter
// from d on. With TRVDRVS, c is "/" unless mapped otherwise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The directory of a drive letter (ends with "/"); empty when unmapped.
std::string host_drive_directory(char letter);
// A DOS path ("C:\WP51\WP.LRS") as a host path: the drive's directory,
// backslashes as slashes, components matched case-insensitively. A path
// without a drive is taken relative to the current directory; an unmapped
// drive gives an empty result.
std::string host_dos_path(const char* dos_path);

// The letters TRVDRVS names, in order and as written (upper case kept);
// false when the variable is not set.
bool host_listed_drives(std::string* letters);
// The host's own drives when TRVDRVS is not set: c, then the mounts under
// /media and /mnt in the order the system lists them (lower-case letters).
std::string host_mounted_drives();
// The file system's total blocks at a directory (statvfs); 0 when it cannot
// be asked.
uint64_t host_drive_total_blocks(const char* directory);

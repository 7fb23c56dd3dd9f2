// DOS drive letters on the host: TRVDRVS entries "letter=directory"
// (separated by ";"), c being "/" unless mapped otherwise.
#pragma once
#include <string>

// The directory of a drive letter (ends with "/"); empty when unmapped.
std::string host_drive_directory(char letter);
// A DOS path ("C:\WP51\WP.LRS") as a host path: the drive's directory,
// backslashes as slashes, components matched case-insensitively. A path
// without a drive is taken relative to the current directory; an unmapped
// drive gives an empty result.
std::string host_dos_path(const char* dos_path);

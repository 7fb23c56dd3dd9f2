// Numbers of the string resources that the job pipeline shows in its error
// boxes and fatal errors, and the few texts that have no resource.
#pragma once

constexpr int MSG_SETTINGS_SHORT = 810;        // path
constexpr int MSG_SETTINGS_UNWRITABLE = 811;   // path
constexpr int MSG_PARM_NOT_CREATED = 812;
constexpr int MSG_PARM_NOT_WRITTEN = 813;
constexpr int MSG_ARGS_TOO_LONG = 814;         // name
constexpr int MSG_PROGRAM_NOT_FOUND = 815;     // name
constexpr int MSG_FILE_NOT_FOUND = 816;        // name
constexpr int MSG_ACCESS_DENIED = 817;         // name
constexpr int MSG_NOT_EXECUTABLE = 818;        // name
constexpr int MSG_NO_MEMORY = 819;             // name
constexpr int MSG_SETTINGS_CREATED = 820;      // file name
constexpr int MSG_DIR_NOT_CURRENT = 822;       // directory
constexpr int MSG_SYSTEM_ERROR = 837;          // error number, name
constexpr int MSG_TEMP_NUMBER = 838;           // number
constexpr int MSG_BAD_EXTENSION_KIND = 839;    // kind
constexpr int MSG_PATH_TOO_LONG = 841;         // directory or path
constexpr int MSG_SETTINGS_NOT_CREATED = 843;  // file name
constexpr int MSG_TEMP_NAME = 844;             // name
constexpr int MSG_TABLE_MISSING = 845;         // table name

// Refusals that protect a job from values no resource text covers.
inline constexpr const char* TEXT_LINE_END_REFUSED =
    "%s was not started: one of its values holds a line end, which would "
    "reach it as two values.";
inline constexpr const char* TEXT_NO_PRINTER_TABLE =
    "No printer type is set up (printer set-up): nothing was printed.";
inline constexpr const char* TEXT_DEVICE_TOO_LONG =
    "The device name %s is longer than %d characters: nothing was sent.";
inline constexpr const char* TEXT_DEVICE_SETTINGS_BAD =
    "The port settings of the output device are not valid: nothing was sent.";

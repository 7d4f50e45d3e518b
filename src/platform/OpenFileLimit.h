#pragma once

#include <sys/resource.h>

// Lifts this process's soft limit of open files once, toward its hard limit
// (at most 65536): the whole-disk walks keep a folder open per folder with
// subfolders still to open, and the monitor keeps each process's records
// open between listings. Returns the soft limit in effect now.
rlim_t raiseOpenFileLimit();

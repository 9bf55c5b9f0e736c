// The file functions through which minizip reads and writes archives: the
// platform's file handles, so that archive paths are Windows paths like
// every other path of the engine and the file failure hook of the tests
// reaches the archive reads and writes.
#pragma once

#include <minizip/ioapi.h>

// Fills the table; a read or write failure is remembered per stream and
// reported by the table's error function and again when it is closed.
void fillZipStreamFunctions(zlib_filefunc64_def& functions);

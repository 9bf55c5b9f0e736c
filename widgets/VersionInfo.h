// The version record the about box shows: read from a file in the
// program's folder when that file exists, else from the program itself.
// Without a record the four numbers are 0 and the texts empty.
#pragma once

#include "foundation/FCString.h"

// The four numbers of the record's FileVersion text ("1, 2, 3, 4": the
// numbers after the commas, blanks allowed; a missing one is 0) and its
// CompanyName, InternalName and LegalCopyright (empty when missing).
// fileName: relative to the program's folder; null or empty: the program.
void readVersionInfo(const char* fileName, int numbers[4], FCString& companyName, FCString& internalName,
                     FCString& legalCopyright);
// The four numbers alone.
void readVersionNumbers(const char* fileName, int numbers[4]);

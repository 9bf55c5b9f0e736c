// PelorinValueState: what the script's values, queries and expressions
// keep between records: the clock of the time queries, the script
// databases and the macro name character that query 5 tests.
#pragma once

#include "foundation/UxTime.h"
#include "system/PelorinDatabases.h"

class PelorinValueState {
public:
    // The clock of the time queries: read at construction and by query 10.
    UxTime queryClock;
    PelorinDatabases databases;
    // The macro name character; -1 none.
    int macroNCid = -1;
};

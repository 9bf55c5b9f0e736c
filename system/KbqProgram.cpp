/*
 * Loads a KBQ file into this object's own records, dropping the old ones first so a failed load
 * keeps none.
 */
#include "system/KbqProgram.h"

#include "foundation/FCString.h"
#include "system/PelorinSystem.h"

bool KbqProgram::load(const char* name, pf::DWORD flags) {
    records_.reset();
    count_ = 0;
    includeCount_ = 0;
    FCString path("kbq\\");
    path.append(name);
    path.append(".kbq");
    int version = 0;
    return owner_.readScenarioRecords(path.getText(), flags, false, records_, count_, includeCount_, version);
}

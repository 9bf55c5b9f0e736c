// An extension module for the extension tests. Its "entry" answers through
// the record's result members, records what it saw in the test's record,
// (the module links nothing of the engine, so it only reads the texts)
// and remembers the plain records (the script form's) to hand them to the
// next test record. Its unloading counts in the counter the last test
// record named. The record's layout is checked against the one a module
// built on its own would assume.
#include <cstddef>
#include <cstring>

#include "actions/tests/module/ExtensionTestRecord.h"

namespace {

// A text member as a module built on its own sees it: its size and
// alignment only (the module calls nothing of the engine's).
struct Text {
    alignas(FCString) unsigned char bytes[sizeof(FCString)];
};

// The exchange record's fields in the order modules rely on.
struct RecordLayout {
    PelorinSystem* system;
    int index;
    int command;
    int value1;
    int value2;
    Text path;
    Text text;
    int result1;
    int result2;
    Text text2;
    Text text3;
};

// Where a member lies from the start of its record.
template <class Member>
std::size_t at(const PelorinExtensionParam& record, const Member& member) {
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&record));
}

// The engine's record lies as the module's own does, member by member.
bool layoutMatches(const PelorinExtensionParam& p) {
    return sizeof(PelorinExtensionParam) == sizeof(RecordLayout) && at(p, p.system) == offsetof(RecordLayout, system) &&
           at(p, p.index) == offsetof(RecordLayout, index) && at(p, p.command) == offsetof(RecordLayout, command) &&
           at(p, p.value1) == offsetof(RecordLayout, value1) && at(p, p.value2) == offsetof(RecordLayout, value2) &&
           at(p, p.path) == offsetof(RecordLayout, path) && at(p, p.text) == offsetof(RecordLayout, text) &&
           at(p, p.result1) == offsetof(RecordLayout, result1) &&
           at(p, p.result2) == offsetof(RecordLayout, result2) && at(p, p.text2) == offsetof(RecordLayout, text2) &&
           at(p, p.text3) == offsetof(RecordLayout, text3);
}

void copyText(char* to, std::size_t size, const FCString& from) {
    std::strncpy(to, from.getText() != nullptr ? from.getText() : "", size - 1);
    to[size - 1] = '\0';
}

int* unloadCounter = nullptr;
int plainCalls = 0;
int plainIndex = -1;
int plainValues[2] = {};
char plainText[ExtensionTestRecord::kTextSize] = {};

__attribute__((destructor)) void countUnload() {
    if (unloadCounter != nullptr) ++*unloadCounter;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int entry(PelorinExtensionParam* param) {
    if (param->result1 != ExtensionTestRecord::kMark) {
        ++plainCalls;
        plainIndex = param->index;
        plainValues[0] = param->value1;
        plainValues[1] = param->value2;
        copyText(plainText, sizeof plainText, param->text);
        return 77;
    }
    auto* record = static_cast<ExtensionTestRecord*>(param);
    if (record->calls != nullptr) ++*record->calls;
    unloadCounter = record->unloads;
    record->layoutMatches = layoutMatches(*param);
    record->seenSystem = param->system;
    record->seenIndex = param->index;
    record->seenCommand = param->command;
    record->seenValues[0] = param->value1;
    record->seenValues[1] = param->value2;
    copyText(record->seenPath, sizeof record->seenPath, param->path);
    copyText(record->seenText, sizeof record->seenText, param->text);
    record->plainCalls = plainCalls;
    record->plainIndex = plainIndex;
    record->plainValues[0] = plainValues[0];
    record->plainValues[1] = plainValues[1];
    std::memcpy(record->plainText, plainText, sizeof plainText);
    param->result1 = param->value1 + param->value2;
    param->result2 = param->index;
    return 77;
}

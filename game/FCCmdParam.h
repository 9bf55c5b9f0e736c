// FCCmdParam: a command line as a list of words. A word is plain (id 1):
// a run up to the next blank or tab, or a text in double quotes that keeps
// its blanks; or a switch (id 0): the text after a "/" up to the next blank
// or tab.
#pragma once

#include "foundation/FCIdString.h"
#include "foundation/FCXList.h"

class FCCmdParam {
public:
    static constexpr int kSwitch = 0;
    static constexpr int kWord = 1;
    // parse flag: switch names in lower case.
    static constexpr unsigned kLowerSwitches = 1;

    FCCmdParam() = default;
    FCCmdParam(const FCCmdParam&) = delete;
    FCCmdParam& operator=(const FCCmdParam&) = delete;

    // Replaces the words with those of the text (null: none).
    void parse(const char* text, unsigned flags);

    int getCount() const { return words_.getCount(); }
    // The word at the index; null outside the list.
    const FCIdString* getWord(int index) const;

private:
    FCXList<FCIdString> words_;
};

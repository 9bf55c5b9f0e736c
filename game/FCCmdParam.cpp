/*
 * Splits a command line from left to right: parse skips blanks, and the next character decides
 * between a quoted text, a switch and a plain word, which joins the list with its id. getWord then
 * walks that list from the front. Each parse starts with an empty list.
 */
#include "game/FCCmdParam.h"


namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

const char* skipBlanks(const char* p) {
    while (isBlank(*p)) ++p;
    return p;
}

const char* runEnd(const char* p) {
    while (*p != '\0' && !isBlank(*p)) ++p;
    return p;
}

}  // namespace

void FCCmdParam::parse(const char* text, unsigned flags) {
    words_.removeAll();
    if (text == nullptr) return;
    const char* p = skipBlanks(text);
    while (*p != '\0') {
        auto* word = new FCIdString();
        if (*p == '"') {
            ++p;
            if (*p == '\0') {
                delete word;
                return;
            }
            const char* end = p;
            while (*end != '\0' && *end != '"') ++end;
            word->append(p, static_cast<int>(end - p));
            word->setId(kWord);
            // An unclosed quote takes the rest of the line, so the step over the closing quote is
            // made only when there is one.
            p = *end == '"' ? end + 1 : end;
        } else if (*p == '/') {
            ++p;
            // A "/" without a name ends the parse: "a / b" yields just "a".
            if (*p == '\0' || isBlank(*p)) {
                delete word;
                return;
            }
            const char* end = runEnd(p);
            word->append(p, static_cast<int>(end - p));
            if ((flags & kLowerSwitches) != 0) word->toLower();
            word->setId(kSwitch);
            p = end;
        } else {
            const char* end = runEnd(p);
            word->append(p, static_cast<int>(end - p));
            word->setId(kWord);
            p = end;
        }
        words_.append(word, 1);
        p = skipBlanks(p);
    }
}

const FCIdString* FCCmdParam::getWord(int index) const {
    if (index < 0) return nullptr;
    FCXListIterator<FCIdString> it(const_cast<FCXList<FCIdString>*>(&words_));
    for (FCIdString* word = it.next(); word != nullptr; word = it.next())
        if (index-- == 0) return word;
    return nullptr;
}

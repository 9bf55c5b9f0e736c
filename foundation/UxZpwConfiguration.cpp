// UxZpw: reading ".configuration" files, whose keys are addressed by the
// section name, a full stop and the key.
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/UxZpw.h"

namespace {

constexpr int kLineFlags = FCString::kLineTrimBlanks | FCString::kLineTrimFullWidth;

// The name of a section line: after the "[", space and TAB characters at
// its start, up to the next "]" (a whole character: in code page 932 the
// byte can be the second half of another one) or the end of the line.
FCString sectionName(FCString& line) {
    FCString name;
    if (!line.skipChars("[ \t")) return name;
    const char* start = line.getCursor();
    const char* close = line.findChar(']');
    const char* end = close ? close : line.getText() + line.getLength();
    name.assignBytes(FCString::kDefaultBlockSize, start, static_cast<int>(end - start), "UxZpw");
    return name;
}

}  // namespace

bool UxZpw::loadConfiguration(const char* path) {
    if (!path || !FCFileUty::isFile(path)) return false;
    FCString text;
    text.loadText(path);
    // A table that came from nowhere and now takes this file's name holds
    // just what the file says.
    const bool fromThisFile = fileName_.isEmpty() && table_.empty();
    if (fileName_.isEmpty()) {
        FCPathName name(path);
        name.setExtension(".configuration");
        fileName_ = name.getPath();
    }
    FCString section;
    FCString line;
    while (text.readLine(line, kLineFlags) != FCString::kNoToken) {
        const char first = line.getText()[0];
        if (first == ';') continue;
        if (first == '[') {
            line.rewind();
            section = sectionName(line);
            continue;
        }
        LineEntry entry = splitLine(line);
        FCString key(section);
        key.appendChar('.');
        key += entry.key;
        store(key, entry.value);
    }
    if (fromThisFile) fileCurrent_ = true;
    return true;
}

// The system object's table of relative character positions, read from a
// text file of the game, and the shift of a character shown in place of
// another.
#include <cstdint>
#include <string>

#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "system/PelorinSystem.h"

namespace {

// A path that stays under the game folder: no drive, no root, no "..".
bool crchPosPathInGame(const std::string& path) {
    // This runs before the folder is put in front, so only the text as given is judged. The empty
    // test comes first because path[0] is read next, and a ':' is refused at any position, not
    // just after a drive letter.
    if (path.empty() || path[0] == '\\' || path[0] == '/' || path.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    // The bound is <= so that a path ending in a separator still gets its empty last part
    // compared, which is valid at start == size.
    while (start <= path.size()) {
        const std::size_t end = path.find_first_of("\\/", start);
        // Only a whole part equal to ".." is refused. In "a\..\b" the second part spans 2 to 4 and
        // fails the path, while "a..b" is one part and passes.
        if (path.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

// The table's key of a character and body: character << 16 | body.
std::uint32_t crchPosKey(int character, int body) {
    // Character 3 with body 5 gives 0x30005. The body must stay within 0 to 65535, or its bits run
    // into the character's half.
    return (static_cast<std::uint32_t>(character) << 16) | static_cast<std::uint32_t>(body);
}

}  // namespace

// Without a table, lookups return null and cgchCorrectRelativeCharPosition leaves x alone until
// directLoadCRChPosDB makes a new one.
void PelorinSystem::destroyCRChPosDB() { services_.crchPos.reset(); }

void PelorinSystem::loadCRChPosDB(const char* path) {
    // The null test must stay first, since the call builds a std::string from the pointer.
    if (path == nullptr || !crchPosPathInGame(path)) return;
    FCString full(services_.context.gameFolder.getText());
    full.append(path);
    // Returning here keeps the table already in force, because only directLoadCRChPosDB clears it.
    if (!FCFileUty::isFile(full.getText())) return;
    FCString text;
    text.loadText(full.getText());
    directLoadCRChPosDB(text);
}

// Each load replaces the former entries whole, so pointers handed out earlier by cgchGetCRChPos
// must not be kept across it.
void PelorinSystem::directLoadCRChPosDB(const FCString& text) {
    if (services_.crchPos == nullptr)
        services_.crchPos = std::make_unique<CRChPosTable>();
    else
        services_.crchPos->clear();
    const std::string all = text.getText();
    std::size_t start = 0;
    while (start < all.size()) {
        // Either character ends a line. A "\r\n" pair therefore yields an extra empty line, which
        // the test below skips.
        std::size_t end = all.find_first_of("\r\n", start);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        FCString fields[3];
        FCString source(line.c_str());
        source.split(fields, 3, "\t", false, false, " \t");
        const int a = fields[0].toInt();
        const int b = fields[1].toInt();
        const int c = fields[2].toInt();
        // Only positive values are stored, so a non-null result of cgchGetCRChPos points to at
        // least 1. The emplace below does not overwrite: of two lines with the same key, the
        // earlier value stays.
        if (c <= 0) continue;
        services_.crchPos->emplace(crchPosKey(a, b), c);
    }
}

// The pointer leads into the table itself and is good only until the table is cleared or
// destroyed. Null stands for no table as well as no entry.
const int* PelorinSystem::cgchGetCRChPos(int character, int body) const {
    if (services_.crchPos == nullptr) return nullptr;
    const auto found = services_.crchPos->find(crchPosKey(character, body));
    return found != services_.crchPos->end() ? &found->second : nullptr;
}

void PelorinSystem::cgchCorrectRelativeCharPosition(int character, int body, int& x, int& /*y*/,
                                                    LocalHolder& holder) {
    if (services_.crchPos == nullptr) return;
    // Copies are passed because cgchCorrectChara writes its result into its arguments, and the
    // original pair is still needed for the comparison and the shift.
    int substitute = character;
    int substituteBody = body;
    if (!cgchCorrectChara(substitute, substituteBody, holder)) return;
    if (substitute == character && substituteBody == body) return;
    correctSubstitutedCharX(character, body, substitute, substituteBody, x);
}

// x changes only when both characters and both table entries are found; otherwise it keeps its
// value. With body positions 10 (shown) and 4 (replacing) and table values 301 and 200, x moves by
// 10 - 4 + 100 - 150 = -44.
void PelorinSystem::correctSubstitutedCharX(int character, int body, int substitute, int substituteBody, int& x) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    const PelorinAdvCharacter* shown = characters != nullptr ? characters->chara(character) : nullptr;
    const PelorinAdvCharacter* replacing = characters != nullptr ? characters->chara(substitute) : nullptr;
    if (shown == nullptr || replacing == nullptr) return;
    int shownX = 0;
    int replacingX = 0;
    int unusedY = 0;
    shown->getBodyCorrectPos(body, shownX, unusedY);
    replacing->getBodyCorrectPos(substituteBody, replacingX, unusedY);
    const int* shownWidth = cgchGetCRChPos(character, body);
    const int* replacingWidth = cgchGetCRChPos(substitute, substituteBody);
    if (shownWidth == nullptr || replacingWidth == nullptr) return;
    // Integer division truncates toward zero, as the halves are taken.
    x = x + shownX - replacingX + *replacingWidth / 2 - *shownWidth / 2;
}

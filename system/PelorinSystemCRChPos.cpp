// The system object's table of relative character positions, read from a
// text file of the game.
#include <string>

#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "system/PelorinSystem.h"

namespace {

// A path that stays under the game folder: no drive, no root, no "..".
bool crchPosPathInGame(const std::string& path) {
    if (path.empty() || path[0] == '\\' || path[0] == '/' || path.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find_first_of("\\/", start);
        if (path.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

void PelorinSystem::destroyCRChPosDB() { crchPos_.reset(); }

void PelorinSystem::loadCRChPosDB(const char* path) {
    if (path == nullptr || !crchPosPathInGame(path)) return;
    FCString full(gameFolder_.getText());
    full.append(path);
    if (!FCFileUty::isFile(full.getText())) return;
    FCString text;
    text.loadText(full.getText());
    directLoadCRChPosDB(text);
}

void PelorinSystem::directLoadCRChPosDB(const FCString& text) {
    if (crchPos_ == nullptr)
        crchPos_ = std::make_unique<CRChPosTable>();
    else
        crchPos_->clear();
    const std::string all = text.getText();
    std::size_t start = 0;
    while (start < all.size()) {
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
        if (c <= 0) continue;
        const std::uint32_t key = (static_cast<std::uint32_t>(a) << 16) | static_cast<std::uint32_t>(b);
        crchPos_->emplace(key, c);
    }
}

void PelorinSystem::cgchCorrectRelativeCharPosition(int, int, int&, int&, LocalHolder&) {
    // The character positions are not kept yet: the point stays where the
    // script put it.
}

// UxAdvSystem's resource folders and picture names: the folder of a kind
// under the game's folder, the names of pictures, delta animations and
// transition masks by number, and the user-defined character font.
#include "adv/UxAdvSystem.h"

#include "foundation/FCFileUty.h"
#include "host/FCScenario.h"

namespace {

// Picture names: four digits up to this number, plain decimal above.
constexpr int kFourDigitPictures = 9999;
constexpr int kPictureNameWidth = 4;
constexpr char kPictureExtension[] = ".gyu";
constexpr char kDeltaExtension[] = ".dlt";
constexpr char kDefaultUserFolder[] = "user\\";

// The folders of the kinds that take no numbers; null for the others.
const char* plainFolder(int kind) {
    switch (kind) {
        case 0: return "kbq\\";
        case 1: return "res\\";
        case 2: return "res\\g\\";
        case 4: return "res\\g\\sy\\";
        case UxAdvSystem::kFolderMask: return "res\\g\\gn\\m\\";
        case 7: return "res\\s\\";
        case 8: return "res\\s\\e\\";
        case 9: return "res\\s\\m\\";
        default: return nullptr;
    }
}

// "res\g\ev\", the subfolder of picture n (n / 100 in two digits up to
// 9999, without padding above, nothing for a negative n), then "\".
void appendEventFolder(FCString& out, int n) {
    out.append("res\\g\\ev\\");
    if (n > kFourDigitPictures) {
        out.appendLong(n / 100);
    } else if (n >= 0) {
        out.appendLong(n / 100, 10, 2, '0');
    }
    out.appendChar('\\');
}

// "res\g\ch\", then character a and body b rounded down to ten in four
// digits each and "\"; only "res\g\ch\" when either is negative.
void appendCharacterFolder(FCString& out, int a, int b) {
    out.append("res\\g\\ch\\");
    if (a < 0 || b < 0) return;
    out.appendLong(a, 10, kPictureNameWidth, '0');
    out.appendLong(b / 10 * 10, 10, kPictureNameWidth, '0');
    out.appendChar('\\');
}

}  // namespace

void AdvSystemHost::getFolder(int kind, FCString& out, int a, int b) const {
    if (const char* folder = plainFolder(kind)) {
        out.append(folder);
    } else if (kind == UxAdvSystem::kFolderEvent) {
        appendEventFolder(out, a);
    } else if (kind == UxAdvSystem::kFolderCharacter) {
        appendCharacterFolder(out, a, b);
    } else if (kind == UxAdvSystem::kFolderUserData) {
        // The game hands the host the user-data folder already placed (a
        // relative setting under the player's own data folder).
        const FCString& userFolder = context_.scenario.getUserFolder();
        out.append(userFolder.isEmpty() ? kDefaultUserFolder : userFolder.getText());
    }
}

void AdvSystemHost::createCgResFilename(FCString& out, int n) const {
    out.clear();
    getFolder(UxAdvSystem::kFolderEvent, out, n, -1);
    if (n > kFourDigitPictures) {
        out.appendLong(n);
    } else {
        out.appendLong(n, 10, kPictureNameWidth, '0');
    }
}

void AdvSystemHost::createCgFilename(FCString& out, int n) const {
    createCgResFilename(out, n);
    out.append(kPictureExtension);
}

void AdvSystemHost::createDltFilename(FCString& out, int n) const {
    createCgResFilename(out, n);
    out.append(kDeltaExtension);
}

void AdvSystemHost::createDltProxyFilename(FCString& out, int n) const { createCgFilename(out, n); }

void AdvSystemHost::createMaskFilename(FCString& out, int n) const {
    out.clear();
    getFolder(UxAdvSystem::kFolderMask, out, -1, -1);
    out.appendLong(n, 10, kPictureNameWidth, '0');
    out.append(kPictureExtension);
}

bool AdvSystemHost::isExistCgFile(int n) const {
    FCString name;
    createCgFilename(name, n);
    return FCFileUty::exists(name.getText());
}

void AdvSystemHost::prepareGaiji(const char* fontFile) {
    if (fontFile == nullptr) {
        if (!context_.system.checkCondition(UxAdvSystem::kConditionGaiji)) return;
        context_.scenario.setEudcFont(nullptr);
        context_.system.deleteCondition(UxAdvSystem::kConditionGaiji);
        return;
    }
    // The host takes no font that is not there; nothing changes then.
    if (!FCFileUty::isFile(fontFile)) return;
    prepareGaiji(nullptr);
    context_.scenario.setEudcFont(fontFile);
    context_.system.addCondition(UxAdvSystem::kConditionGaiji);
}

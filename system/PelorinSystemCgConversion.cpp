// CG and character conversion: the game's tables that replace, at run
// time, the CG a draw command names and the pose a character command
// names. A register the game chooses for each table holds the section in
// force (1 to 15; 0 off).
#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinCnvMap.h"
#include "foundation/FCString.h"
#include "system/PelorinSystem.h"

namespace {

// cgchInit's modes and the conversions of cgchMode and cgchSetMode.
constexpr int kConversionAll = -1;
constexpr int kConversionCg = 0;
constexpr int kConversionChara = 1;
// A value that leaves the chosen register as it is.
constexpr int kKeepValue = -12345;

}  // namespace

void PelorinSystem::cgchInit(int id) {
    switch (id) {
    case kConversionAll:
        screens_.cgModeRegister = -1;
        screens_.charaModeRegister = -1;
        screens_.cnvMap.clear(-1, -1);
        break;
    case kConversionCg:
        screens_.cgModeRegister = -1;
        screens_.cnvMap.clear(PelorinCnvMap::kPictureTable, -1);
        break;
    case kConversionChara:
        screens_.charaModeRegister = -1;
        screens_.cnvMap.clear(PelorinCnvMap::kCharacterTable, -1);
        break;
    default:
        break;
    }
}

int PelorinSystem::cgchGetReg(int reg, LocalHolder* holder) {
    return holder != nullptr ? holder->getReg(reg) : this->reg(reg);
}

void PelorinSystem::cgchSetReg(int reg, int value, LocalHolder* holder) {
    if (holder != nullptr)
        holder->setReg(reg, value);
    else
        this->reg(reg, value);
}

bool PelorinSystem::cgchIsValid(int mode, LocalHolder* holder) {
    const int reg = mode == kConversionCg ? screens_.cgModeRegister : screens_.charaModeRegister;
    return reg >= 0 && cgchGetReg(reg, holder) != 0;
}

void PelorinSystem::cgchMode(int mode, int reg, LocalHolder* holder, int value) {
    if (mode != kConversionCg && mode != kConversionChara) return;
    if (reg < 0) {
        cgchInit(mode);
        return;
    }
    (mode == kConversionCg ? screens_.cgModeRegister : screens_.charaModeRegister) = reg;
    if (value != kKeepValue) cgchSetReg(reg, value, holder);
}

void PelorinSystem::cgchSetMode(int mode, int value, LocalHolder* holder) {
    if (mode != kConversionCg && mode != kConversionChara) return;
    const int reg = mode == kConversionCg ? screens_.cgModeRegister : screens_.charaModeRegister;
    if (reg >= 0) cgchSetReg(reg, value, holder);
}

void PelorinSystem::cgchCreateDB(int table, FCString& text) { screens_.cnvMap.load(table, text); }

bool PelorinSystem::cgchCorrectCg(int& id, LocalHolder& holder) {
    if (!cgchIsValid(kConversionCg, &holder)) return false;
    return screens_.cnvMap.convertPicture(cgchGetReg(screens_.cgModeRegister, &holder), id);
}

bool PelorinSystem::cgchCorrectChara(int& id, int& body, LocalHolder& holder) {
    if (!cgchIsValid(kConversionChara, &holder)) return false;
    int character = id;
    int pose = body;
    if (!screens_.cnvMap.convert(PelorinCnvMap::kCharacterTable, cgchGetReg(screens_.charaModeRegister, &holder),
                                 character, pose))
        return false;
    // The character stays the one looked up; only the pose changes.
    body = pose;
    return true;
}

// UxAdvSystem's print sockets: which window picture the message window is
// placed in, and the socket work text that records the placement of the
// last message, so that a load can put the window back where it was.
//
// The work text: "0;" and the five placement values separated by ",", read
// as decimal, "0x" hexadecimal or "0b" binary; a missing value reads 0.
#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"

namespace {

// The normal message window and the placement that takes a load's values.
constexpr int kSocketNormalWindow = 0;
constexpr char kSocketInitialWork[] = "0;0x40000000,-1,-1,0,0";
// The work text's two fields and the placement values of the second.
constexpr int kSocketWorkFields = 2;
constexpr int kSocketPlacementValues = 5;
// renderSocket: the window placed where it is, made hidden at full level,
// shown from level 0; flags bit 0x1 keeps the text's layers as they are.
constexpr bool kSocketKeepWindowPosition = true;
constexpr bool kSocketShowAtOnce = false;
constexpr int kSocketLayerLevel = 256;
constexpr bool kSocketShowFromZero = true;
constexpr pf::ULONG kSocketKeepText = 0x1;

}  // namespace

void AdvSystemStage::initSocketWork() {
    printSocket_ = kSocketNormalWindow;
    socketWork_ = kSocketInitialWork;
    socketLoadPending_ = false;
}

void AdvSystemStage::savePrintSocket(int regIndex, int textReg) {
    context_.system.reg(regIndex, printSocket_);
    context_.system.treg(textReg, socketWork_.getText());
}

void AdvSystemStage::loadPrintSocket(int textReg) {
    socketLoadPending_ = false;
    socketWork_ = context_.system.treg(textReg).getText();
    if (socketWork_.isEmpty()) return;
    FCString source(socketWork_.getText());
    FCString fields[kSocketWorkFields];
    source.split(fields, kSocketWorkFields, ";", FCString::kSplitKeepEmpty);
    FCString values[kSocketPlacementValues];
    fields[1].split(values, kSocketPlacementValues, ",", FCString::kSplitKeepEmpty);
    for (int i = 0; i < kSocketPlacementValues; ++i) {
        socketLoaded_[static_cast<std::size_t>(i)] = values[i].toInt();
    }
    socketLoadPending_ = true;
}

bool AdvSystemStage::getLoadPrintSocketParam(int& word, int& layerX, int& layerY, int& offsetX, int& offsetY) {
    const bool take = socketLoadPending_ && (word & UxAdvSystem::kSocketLoadedPlacement) != 0;
    socketLoadPending_ = false;
    if (!take) return false;
    word = socketLoaded_[0];
    layerX = socketLoaded_[1];
    layerY = socketLoaded_[2];
    offsetX = socketLoaded_[3];
    offsetY = socketLoaded_[4];
    return true;
}

void AdvSystemStage::renderSocket(int id, PelorinMessageParam& param, pf::ULONG flags) {
    if (id == printSocket_) return;
    bool useWindow = false;
    if (context_.system.printManager()) {
        useWindow = context_.system.printManager()->createSocketLayers(
            param, context_.system.view(), id, kSocketKeepWindowPosition, kSocketShowAtOnce, kSocketLayerLevel);
    }
    printSocket_ = id;
    if (context_.system.printManager()) {
        context_.system.printManager()->showSocketLayers(param, &context_.scheduler, useWindow, kSocketShowFromZero,
                                                         (flags & kSocketKeepText) != 0);
    }
}

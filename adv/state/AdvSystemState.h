// AdvSystemState: the adventure system's registers and flags, its display
// settings kept in system registers, the read marks and the skip and auto
// modes. The registers and flags live in the scenario host's three
// register files; the part reads and writes them through the files' item
// access. The skip state, skip blocks and auto mode are atomics, because
// the effect scheduler asks them on the render thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "adv/AdvSystemContext.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCRandom.h"
#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class LocalHolder;

class AdvSystemState {
public:
    explicit AdvSystemState(const AdvSystemContext& context) : context_(context) {}

    AdvSystemState(const AdvSystemState&) = delete;
    AdvSystemState& operator=(const AdvSystemState&) = delete;

    // The system's members of the same names answer from here (see
    // UxAdvSystem.h for what each does).
    int reg(int i) const;
    void reg(int i, int v);
    void initReg();
    void treg(int i, const char* text);
    FCString& treg(int i);
    void initTreg();
    int sreg(int i) const;
    void sreg(int i, int v);
    void sregOr(int i, int bits);
    void flushSysreg();
    int loc_sreg(int n) const;
    void loc_sreg(int n, int v);
    int correctSregExpression(int i) const;
    bool checkSystemFlag(int k) const;
    void setSystemFlag(int k, bool on);
    bool checkLocalFlag(int k) const;
    void setLocalFlag(int k, bool on, bool apply);
    void setNetworkFeature(bool on);
    void setValidEditFrame(bool on);
    void setEnableConsole(bool on);
    int getReadMessageColor() const;
    int getVSDMessageColor() const;
    // The colour number (0 to 7) of already-read and of voiced messages.
    void setReadMessageColor(int n);
    void setVSDMessageColor(int n);
    bool isDisableDBMClear() const;
    void setDisableDBMClear();
    int random(unsigned n);
    int random(int low, int high);
    bool str2DirectRegValue(FCString& out, FCString& text, int radix, int width, char fill);
    void readScene(int n);
    bool isReadScene(int n) const;
    int skipMode() const;
    int skipFlag() const;
    int defaultSkipMode() const;
    void setDefaultSkipMode(int mode);
    int ctrlSkipOnMode() const;
    int ctrlSkipOffMode() const;
    void ctrlSkipOnMode(int m);
    void ctrlSkipOffMode(int m);
    int setMessageSkip(int mode);
    int keySkipMode(int virtualKey, int mode) const;
    void checkMessageSkip(int messageId);
    void requestCtrlSkip();
    void enterSkip();
    void leaveSkip();
    void setUISkip(bool on);
    void setSkipBlockMode(int mode);
    int keywait(pf::ULONG time, bool skip) const;
    bool setAutoMessage(int mode, bool);
    void setAutoMessageWait(int minWait, int charWait, bool flush);
    int autoMessageWait(const char* text) const;
    void setSystemAutoMessage(bool on, pf::ULONG charWait, pf::ULONG minWait);
    void initSystemAutoMessage();
    int getMessageStyle(int max) const;
    void setMessageStyle(int style, int max);
    void setLocalCursorName(const char* name);
    void setTempDisableQuickLog(bool on);
    bool isTempDisableQuickLog() const;
    int getWinFade() const;
    void setWinFade(int v);
    int getRubiLineFade() const;
    void setRubiLineFade(unsigned char v);
    int getMessageStyleBackup() const;
    void setMessageStyleBackup(int v);

    // Condition bits of the object.
    void addCondition(pf::ULONG bits) { condition_ |= bits; }
    void deleteCondition(pf::ULONG bits) { condition_ &= ~bits; }
    bool checkCondition(pf::ULONG bits) const { return (condition_ & bits) != 0; }
    bool isAlwaysHQClip() const { return alwaysHQ_; }
    void setAlwaysClipHQ(bool on) { alwaysHQ_ = on; }

    PelorinResManager& resourceManager() { return readMarks_; }
    const PelorinResManager& resourceManager() const { return readMarks_; }
    void setLocalHolderPtr(LocalHolder* holder) { localHolder_ = holder; }
    FCCriticalSection* getPcsForLH() { return &localHolderLock_; }
    const FCString& getLocalCursorName() const { return localCursorName_; }

    // The skip state word or the block skip; read by the render thread.
    bool isDoSkip() const { return skipState_.load() != 0 || blockSkip_.load(); }
    bool isAllSkip() const { return skipState_.load() != 0; }
    bool isUISkip() const;
    bool isSvdSkip() const;
    void setSvdSkip(bool on);
    bool isValidSkipBlock() const { return skipBlockMode_.load() > 0; }
    bool isFirstSkipBlock() const { return skipBlockMode_.load() == 1; }
    void setSkipBlock(bool on) { blockSkip_.store(on && isValidSkipBlock()); }
    bool isBlockSkip() const { return blockSkip_.load(); }
    bool isAutoMessage() const { return autoMessage_.load(); }
    bool isSystemAutoMessage() const { return systemAuto_; }

private:
    // The register cell of a file through its item access.
    std::int32_t* sysregCell(int i) const;
    std::int32_t* regCell(int i) const;

    const AdvSystemContext& context_;
    pf::ULONG condition_ = 0;
    bool alwaysHQ_ = false;
    LocalHolder* localHolder_ = nullptr;
    FCCriticalSection localHolderLock_;
    FCRandom random_;

    // Read marks, skip and auto mode.
    PelorinResManager readMarks_;
    FCString localCursorName_;
    std::atomic<std::uint32_t> skipState_{0};
    std::atomic<int> skipBlockMode_{0};
    std::atomic<bool> blockSkip_{false};
    std::atomic<bool> autoMessage_{false};
    bool systemAuto_ = false;
    bool systemAutoSaved_ = false;
    pf::ULONG savedCharWait_ = 0;
    pf::ULONG savedMinWait_ = 0;
};

// UxAdvSystem's members that its part AdvSystemState answers: the
// registers and flags, the display settings, the read marks and the skip
// and auto modes.
#include "adv/UxAdvSystem.h"

// Passes the register, flag, display, read-mark, skip and auto-mode calls of UxAdvSystem on to
// state_, which does the work. Each method is a single call of the same name with its arguments in
// the same order, and it returns what that call returns. Nothing is checked, locked or kept here,
// so index ranges and null pointers are left to state_, and a change of behaviour belongs there.
// Several names are a reader and a writer told apart by argument count alone: reg(5) reads
// register 5, while reg(5, 1) writes 1 to it.
int UxAdvSystem::reg(int i) const { return state_.reg(i); }
void UxAdvSystem::reg(int i, int v) { state_.reg(i, v); }
void UxAdvSystem::initReg() { state_.initReg(); }
void UxAdvSystem::treg(int i, const char* text) { state_.treg(i, text); }
// Hands out a modifiable reference, not a copy: assigning through it changes the string itself
// without passing through the two-argument treg.
FCString& UxAdvSystem::treg(int i) { return state_.treg(i); }
void UxAdvSystem::initTreg() { state_.initTreg(); }
int UxAdvSystem::sreg(int i) const { return state_.sreg(i); }
void UxAdvSystem::sreg(int i, int v) { state_.sreg(i, v); }
void UxAdvSystem::sregOr(int i, int bits) { state_.sregOr(i, bits); }
void UxAdvSystem::flushSysreg() { state_.flushSysreg(); }
int UxAdvSystem::loc_sreg(int n) const { return state_.loc_sreg(n); }
void UxAdvSystem::loc_sreg(int n, int v) { state_.loc_sreg(n, v); }
int UxAdvSystem::correctSregExpression(int i) const { return state_.correctSregExpression(i); }
bool UxAdvSystem::checkSystemFlag(int k) const { return state_.checkSystemFlag(k); }
void UxAdvSystem::setSystemFlag(int k, bool on) { state_.setSystemFlag(k, on); }
bool UxAdvSystem::checkLocalFlag(int k) const { return state_.checkLocalFlag(k); }
void UxAdvSystem::setLocalFlag(int k, bool on, bool apply) { state_.setLocalFlag(k, on, apply); }
void UxAdvSystem::setNetworkFeature(bool on) { state_.setNetworkFeature(on); }
void UxAdvSystem::setValidEditFrame(bool on) { state_.setValidEditFrame(on); }
void UxAdvSystem::setEnableConsole(bool on) { state_.setEnableConsole(on); }
int UxAdvSystem::getReadMessageColor() const { return state_.getReadMessageColor(); }
int UxAdvSystem::getVSDMessageColor() const { return state_.getVSDMessageColor(); }
void UxAdvSystem::setReadMessageColor(int n) { state_.setReadMessageColor(n); }
void UxAdvSystem::setVSDMessageColor(int n) { state_.setVSDMessageColor(n); }
bool UxAdvSystem::isDisableDBMClear() const { return state_.isDisableDBMClear(); }
// Takes no on/off argument, unlike the setters around it, so a caller cannot use this call to turn
// the setting off again.
void UxAdvSystem::setDisableDBMClear() { state_.setDisableDBMClear(); }
// The bound is unsigned, so a negative argument arrives as a huge one: random(-1) asks with the
// largest unsigned value.
int UxAdvSystem::random(unsigned n) { return state_.random(n); }
int UxAdvSystem::random(int low, int high) { return state_.random(low, high); }
// Both strings are passed on by non-const reference, so text may be altered as well as out. A
// caller that needs its text intact should pass a copy.
bool UxAdvSystem::str2DirectRegValue(FCString& out, FCString& text, int radix, int width, char fill) {
    return state_.str2DirectRegValue(out, text, radix, width, fill);
}
void UxAdvSystem::readScene(int n) { state_.readScene(n); }
bool UxAdvSystem::isReadScene(int n) const { return state_.isReadScene(n); }
int UxAdvSystem::skipMode() const { return state_.skipMode(); }
int UxAdvSystem::skipFlag() const { return state_.skipFlag(); }
int UxAdvSystem::defaultSkipMode() const { return state_.defaultSkipMode(); }
void UxAdvSystem::setDefaultSkipMode(int mode) { state_.setDefaultSkipMode(mode); }
int UxAdvSystem::ctrlSkipOnMode() const { return state_.ctrlSkipOnMode(); }
int UxAdvSystem::ctrlSkipOffMode() const { return state_.ctrlSkipOffMode(); }
void UxAdvSystem::ctrlSkipOnMode(int m) { state_.ctrlSkipOnMode(m); }
void UxAdvSystem::ctrlSkipOffMode(int m) { state_.ctrlSkipOffMode(m); }
int UxAdvSystem::setMessageSkip(int mode) { return state_.setMessageSkip(mode); }
int UxAdvSystem::keySkipMode(int virtualKey, int mode) const { return state_.keySkipMode(virtualKey, mode); }
void UxAdvSystem::checkMessageSkip(int messageId) { state_.checkMessageSkip(messageId); }
void UxAdvSystem::requestCtrlSkip() { state_.requestCtrlSkip(); }
void UxAdvSystem::enterSkip() { state_.enterSkip(); }
void UxAdvSystem::leaveSkip() { state_.leaveSkip(); }
void UxAdvSystem::setUISkip(bool on) { state_.setUISkip(on); }
void UxAdvSystem::setSkipBlockMode(int mode) { state_.setSkipBlockMode(mode); }
// The time is unsigned, so a difference that went below zero arrives as a very long time; callers
// must clamp before calling.
int UxAdvSystem::keywait(pf::ULONG time, bool skip) const { return state_.keywait(time, skip); }
bool UxAdvSystem::setAutoMessage(int mode, bool on) { return state_.setAutoMessage(mode, on); }
void UxAdvSystem::setAutoMessageWait(int minWait, int charWait, bool flush) {
    state_.setAutoMessageWait(minWait, charWait, flush);
}
int UxAdvSystem::autoMessageWait(const char* text) const { return state_.autoMessageWait(text); }
// The waits come in the opposite order to setAutoMessageWait: here the per-character wait is first
// and the minimum second. All of them are plain integers, so swapped arguments compile without an
// error.
void UxAdvSystem::setSystemAutoMessage(bool on, pf::ULONG charWait, pf::ULONG minWait) {
    state_.setSystemAutoMessage(on, charWait, minWait);
}
void UxAdvSystem::initSystemAutoMessage() { state_.initSystemAutoMessage(); }
int UxAdvSystem::getMessageStyle(int max) const { return state_.getMessageStyle(max); }
void UxAdvSystem::setMessageStyle(int style, int max) { state_.setMessageStyle(style, max); }
void UxAdvSystem::setLocalCursorName(const char* name) { state_.setLocalCursorName(name); }
void UxAdvSystem::setTempDisableQuickLog(bool on) { state_.setTempDisableQuickLog(on); }
bool UxAdvSystem::isTempDisableQuickLog() const { return state_.isTempDisableQuickLog(); }
int UxAdvSystem::getWinFade() const { return state_.getWinFade(); }
void UxAdvSystem::setWinFade(int v) { state_.setWinFade(v); }
int UxAdvSystem::getRubiLineFade() const { return state_.getRubiLineFade(); }
// The value is narrowed to unsigned char at the call, before state_ sees it: 255 stays 255, but
// 256 becomes 0 and 300 becomes 44. The reader returns int, so it gives no hint of this range.
void UxAdvSystem::setRubiLineFade(unsigned char v) { state_.setRubiLineFade(v); }
int UxAdvSystem::getMessageStyleBackup() const { return state_.getMessageStyleBackup(); }
void UxAdvSystem::setMessageStyleBackup(int v) { state_.setMessageStyleBackup(v); }
void UxAdvSystem::setSvdSkip(bool on) { state_.setSvdSkip(on); }

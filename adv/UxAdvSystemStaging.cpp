// UxAdvSystem's members that its stage part AdvSystemStaging answers:
// cameras and the hand-held camera, staging effects, weather, animations
// and the characters' slots and staging.
#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStaging.h"
#include "effects/AsyncSeq.h"

// Forwards cameras, staging effects, animations and character staging to the object behind
// staging_, which holds the state they share; nothing is stored or checked here. staging_ must be
// set before use, except for the two helpers called on AdvSystemStaging by class name. Several
// groups work in steps: a prepare call hands over the details, and a later exec call with few or
// no arguments relies on what was left in the staging part. Slots, indexes and ids are passed on
// without a range check, so their limits are those of the staging part.
int UxAdvSystem::getCameraId() const { return staging_->getCameraId(); }
const FCRect& UxAdvSystem::getCameraViewRect() const { return staging_->getCameraViewRect(); }
void UxAdvSystem::setViewAttention(int x, int y) { staging_->setViewAttention(x, y); }
int UxAdvSystem::xViewAttention() const { return staging_->xViewAttention(); }
int UxAdvSystem::yViewAttention() const { return staging_->yViewAttention(); }
const FCVSurface24* UxAdvSystem::handycamSurface() const { return staging_->handycamSurface(); }
void UxAdvSystem::setAnimationCheckBaseIndex(int base) { staging_->setAnimationCheckBaseIndex(base); }
const AnimationIds& UxAdvSystem::animationIds() const { return staging_->animationIds(); }
// The pointer is to a mutable record, so a caller can change the character's parameters directly,
// without a further call through this class.
DrawCharacterParams* UxAdvSystem::getDrawCharacterParams(int id) { return staging_->getDrawCharacterParams(id); }
// n has no fixed unit: the second argument tells the staging part whether to read it as
// milliseconds. The two bools are easily swapped, so wait(500, true, false) and wait(500, false,
// true) both compile but ask for different things.
bool UxAdvSystem::wait(int n, bool milliseconds, bool uninterruptible) {
    return staging_->wait(n, milliseconds, uninterruptible);
}
void UxAdvSystem::quake(pf::ULONG time, int count, int dx, int dy, int kind) {
    staging_->quake(time, count, dx, dy, kind);
}
// Adds a slot and a layer array to quake()'s arguments. The array comes without a count, so it
// must be laid out as the staging part's quake2() expects.
void UxAdvSystem::quake2(int slot, const int* layers, pf::ULONG time, int count, int dx, int dy, int kind) {
    staging_->quake2(slot, layers, time, count, dx, dy, kind);
}
// Returns an AsyncSeq by value and does not touch staging_, so calling it hands no quake to the
// staging object. The starting x and y must be supplied because there is no object to read them
// from.
AsyncSeq UxAdvSystem::quakeSequence(int x, int y, pf::ULONG time, int count, int dx, int dy, int kind) {
    return AdvSystemStaging::quakeSequence(x, y, time, count, dx, dy, kind);
}
void UxAdvSystem::slap(int layer, int sound) { staging_->slap(layer, sound); }
// kind is an unsigned char, so only its low eight bits survive: 256 arrives as 0 and 257 as 1.
void UxAdvSystem::plane(int layer, pf::ULONG colour, int x, int y, int w, int h, pf::ULONG time, int a, int b, int c,
                        unsigned char kind) {
    staging_->plane(layer, colour, x, y, w, h, time, a, b, c, kind);
}
void UxAdvSystem::flashback(int transition, int id, int flags, int level, FCRect* rect, int sound, pf::ULONG time1,
                            pf::ULONG time2) {
    staging_->flashback(transition, id, flags, level, rect, sound, time1, time2);
}
// The fourth argument is a colour here and a level in flashback(), both int in the same place.
// Switching a call between the two compiles, but the number then means something else.
void UxAdvSystem::flashback2(int transition, int id, int flags, int colour, FCRect* rect, int sound, pf::ULONG time1,
                             pf::ULONG time2, pf::ULONG extra) {
    staging_->flashback2(transition, id, flags, colour, rect, sound, time1, time2, extra);
}
void UxAdvSystem::interval(int id, pf::ULONG time, int x, int y, int w, int h, int clipX, int clipY, int clipW,
                           int clipH, pf::ULONG drawTime) {
    staging_->interval(id, time, x, y, w, h, clipX, clipY, clipW, clipH, drawTime);
}
void UxAdvSystem::initWeather(int index) { staging_->initWeather(index); }
void UxAdvSystem::prepareWeather(int layer, const char* file, int a, int b, pf::ULONG c, int level, const char* picture,
                                 int x, int y, int w, int h, int index, int extra) {
    staging_->prepareWeather(layer, file, a, b, c, level, picture, x, y, w, h, index, extra);
}
// Time comes first and the weather index second, as in exitWeather(). Both are integers, so
// execWeather(0, 1000) would compile and ask for index 1000.
void UxAdvSystem::execWeather(pf::ULONG time, int index) { staging_->execWeather(time, index); }
void UxAdvSystem::exitWeather(pf::ULONG time, int index) { staging_->exitWeather(time, index); }
void UxAdvSystem::clearWeather() { staging_->clearWeather(); }
bool UxAdvSystem::isEnterWeather(int index) const { return staging_->isEnterWeather(index); }
// The first six arguments match prepareWeather(), but the seventh is a bool where that method
// takes a picture name. A pointer converts to bool, so a file name passed here would quietly
// become true and be lost.
void UxAdvSystem::enterRainEngine(int layer, const char* file, int a, int b, pf::ULONG c, int level, bool withPicture) {
    staging_->enterRainEngine(layer, file, a, b, c, level, withPicture);
}
void UxAdvSystem::enterShower() { staging_->enterShower(); }
void UxAdvSystem::leaveShower() { staging_->leaveShower(); }
int UxAdvSystem::animationProxyCode(const char* proxy) { return AdvSystemStaging::animationProxyCode(proxy); }
void UxAdvSystem::initAnimation(int index, int id, int layer, int x, int y, int w, int h, int transparent,
                                pf::ULONG wait, int key, pf::ULONG flags, const char* proxy, const char* text) {
    staging_->initAnimation(index, id, layer, x, y, w, h, transparent, wait, key, flags, proxy, text);
}
// Differs from the id form only in the second argument. A literal 0 there matches int exactly and
// selects the id form.
void UxAdvSystem::initAnimation(int index, const char* file, int layer, int x, int y, int w, int h, int transparent,
                                pf::ULONG wait, int key, pf::ULONG flags, const char* proxy, const char* text) {
    staging_->initAnimation(index, file, layer, x, y, w, h, transparent, wait, key, flags, proxy, text);
}
// key precedes wait here, the reverse of initAnimation(), where wait comes first. The types
// convert silently, so arguments copied across swap without an error.
void UxAdvSystem::prepareAnimation(int index, int id, int key, pf::ULONG wait, pf::ULONG flags) {
    staging_->prepareAnimation(index, id, key, wait, flags);
}
void UxAdvSystem::prepareAnimations(int index, const int* list) { staging_->prepareAnimations(index, list); }
void UxAdvSystem::prepareAnimations(int index, int id1, int wait1, int id2, int wait2, int id3, int wait3, int id4,
                                    int wait4, int id5, int wait5, int id6, int wait6) {
    staging_->prepareAnimations(index, id1, wait1, id2, wait2, id3, wait3, id4, wait4, id5, wait5, id6, wait6);
}
// flags stands between the index and the first pair, which prepareAnimations() does not have.
// Leaving it out shifts all that follows: appendAnimations(0, 40, 100, ...) takes 40 as flags and
// 100 as the first id, rather than id 40 with wait 100.
void UxAdvSystem::appendAnimations(int index, pf::ULONG flags, int id1, int wait1, int id2, int wait2, int id3,
                                   int wait3, int id4, int wait4, int id5, int wait5, int id6, int wait6) {
    staging_->appendAnimations(index, flags, id1, wait1, id2, wait2, id3, wait3, id4, wait4, id5, wait5, id6, wait6);
}
void UxAdvSystem::exitLoopAnimation(int index, int id, int previous) {
    staging_->exitLoopAnimation(index, id, previous);
}
void UxAdvSystem::execAnimation(int index, int level, pf::ULONG time, int start) {
    staging_->execAnimation(index, level, time, start);
}
// wait is a yes or no here, not the frame time it is in enterAnimation() and speedAnimation(). A
// number such as 500 simply becomes true.
void UxAdvSystem::exitAnimation(int index, pf::ULONG time, bool wait) { staging_->exitAnimation(index, time, wait); }
void UxAdvSystem::enterAnimation(int id, int layer, int level, pf::ULONG time, int x, int y, int w, int h,
                                 int transparent, pf::ULONG wait, pf::ULONG flags) {
    staging_->enterAnimation(id, layer, level, time, x, y, w, h, transparent, wait, flags);
}
void UxAdvSystem::enterAnimation(const char* file, int layer, int level, pf::ULONG time, int x, int y, int w, int h,
                                 int transparent, pf::ULONG wait, pf::ULONG flags) {
    staging_->enterAnimation(file, layer, level, time, x, y, w, h, transparent, wait, flags);
}
// Takes enterAnimation()'s arguments without wait, so flags directly follows transparent. A wait
// value left in a converted call would land in flags.
void UxAdvSystem::viewAnimation(int id, int layer, int level, pf::ULONG time, int x, int y, int w, int h,
                                int transparent, pf::ULONG flags) {
    staging_->viewAnimation(id, layer, level, time, x, y, w, h, transparent, flags);
}
void UxAdvSystem::viewAnimation(const char* file, int layer, int level, pf::ULONG time, int x, int y, int w, int h,
                                int transparent, pf::ULONG flags) {
    staging_->viewAnimation(file, layer, level, time, x, y, w, h, transparent, flags);
}
void UxAdvSystem::waitAnimation(int index, int value) { staging_->waitAnimation(index, value); }
void UxAdvSystem::speedAnimation(int index, pf::ULONG wait, pf::ULONG duration) {
    staging_->speedAnimation(index, wait, duration);
}
// pause is an int and is passed on as it is, not reduced to 0 or 1, so the staging part sees the
// exact number.
void UxAdvSystem::pauseAnimation(int index, int pause) { staging_->pauseAnimation(index, pause); }
void UxAdvSystem::restartAnimation(int index) { staging_->restartAnimation(index); }
void UxAdvSystem::billboardAnimation(int layer, const char* file, int x, int y, pf::ULONG wait) {
    staging_->billboardAnimation(layer, file, x, y, wait);
}
void UxAdvSystem::billboardAnimation(int layer, int id, int x, int y, pf::ULONG wait) {
    staging_->billboardAnimation(layer, id, x, y, wait);
}
// Has two results: the record as the return value and, through the pointer, an id. The id variable
// belongs to the caller.
DrawCharacterParams* UxAdvSystem::getDrawCharacterParamsFromLid(int lid, int* id) {
    return staging_->getDrawCharacterParamsFromLid(lid, id);
}
// Results go into the caller's list. It is not emptied here, so pass an empty one if earlier
// entries would be in the way.
void UxAdvSystem::getDrawCharacterId(FCNList<int>& ids, int character) const {
    staging_->getDrawCharacterId(ids, character);
}
void UxAdvSystem::clearDrawCharacterParams() { staging_->clearDrawCharacterParams(); }
void UxAdvSystem::destroyDrawCharacterParams() { staging_->destroyDrawCharacterParams(); }
void UxAdvSystem::clearDrawCharacter(int id, int kind, pf::ULONG flags, int time, int a, int b, const char* text) {
    staging_->clearDrawCharacter(id, kind, flags, time, a, b, text);
}
void UxAdvSystem::clearAll(int kind, pf::ULONG time, bool drawn) { staging_->clearAll(kind, time, drawn); }
void UxAdvSystem::saveDrawCharacter() { staging_->saveDrawCharacter(); }
void UxAdvSystem::loadDrawCharacter() { staging_->loadDrawCharacter(); }
// Takes two characters in one call, each with its own body, face and position. For another number
// of characters, use prepareEnterCharacters() for each and then execEnterCharacters().
void UxAdvSystem::enterCharacters(AdvServices::Character& c1, int body1, int face1, int pos1,
                                  AdvServices::Character& c2, int body2, int face2, int pos2) {
    staging_->enterCharacters(c1, body1, face1, pos1, c2, body2, face2, pos2);
}
void UxAdvSystem::prepareEnterCharacters(AdvServices::Character& c, int body, int face, int pos) {
    staging_->prepareEnterCharacters(c, body, face, pos);
}
// Has no arguments, so who enters, and how, must already have been given through
// prepareEnterCharacters().
void UxAdvSystem::execEnterCharacters() { staging_->execEnterCharacters(); }
void UxAdvSystem::prepareMoveCharacters(pf::ULONG time, AdvServices::Character& c, int pos, int kind) {
    staging_->prepareMoveCharacters(time, c, pos, kind);
}
// Only async is given here; characters, targets and times come from the prepareMoveCharacters()
// calls made before it. Each of those carries its own time, while moveCharacters() uses one time
// and kind for both characters.
void UxAdvSystem::execMoveCharacters(bool async) { staging_->execMoveCharacters(async); }
void UxAdvSystem::exitMoveCharacters(bool wait) { staging_->exitMoveCharacters(wait); }
void UxAdvSystem::moveCharacters(pf::ULONG time, AdvServices::Character& c1, int pos1, AdvServices::Character& c2,
                                 int pos2, int kind) {
    staging_->moveCharacters(time, c1, pos1, c2, pos2, kind);
}
void UxAdvSystem::enterHandycam(int vx, int vy, int vw, int vh, int sx, int sy, int sw, int sh, int mainA, int mainB,
                                int subA, int subB, pf::ULONG timeA, pf::ULONG timeB, int start, int blur,
                                pf::ULONG flags) {
    staging_->enterHandycam(vx, vy, vw, vh, sx, sy, sw, sh, mainA, mainB, subA, subB, timeA, timeB, start, blur, flags);
}
// Begins with the same fourteen arguments as enterHandycam(). The fifteenth is extra where that
// method has start, and execA and execB are added after flags, so a call cannot be converted by
// renaming alone.
void UxAdvSystem::ctrlHandycam(int vx, int vy, int vw, int vh, int sx, int sy, int sw, int sh, int mainA, int mainB,
                               int subA, int subB, pf::ULONG timeA, pf::ULONG timeB, int extra, int blur,
                               pf::ULONG flags, pf::ULONG execA, int execB) {
    staging_->ctrlHandycam(vx, vy, vw, vh, sx, sy, sw, sh, mainA, mainB, subA, subB, timeA, timeB, extra, blur, flags,
                           execA, execB);
}
void UxAdvSystem::drawHandycam(int id, int x, int y, int w, int h, pf::ULONG time) {
    staging_->drawHandycam(id, x, y, w, h, time);
}
void UxAdvSystem::leaveHandycam(pf::ULONG unusedTime, int unusedA, int unusedB) {
    staging_->leaveHandycam(unusedTime, unusedA, unusedB);
}
bool UxAdvSystem::isHandycam() const { return staging_->isHandycam(); }
// Yields the Camera pointer that followCharacter() and getCameraPositionForCharacter() take,
// whereas the init, prepare and set methods want the id itself.
UxAdvSystem::Camera* UxAdvSystem::getCamera(int id) { return staging_->getCamera(id); }
void UxAdvSystem::initCamera(int id, bool backup) { staging_->initCamera(id, backup); }
void UxAdvSystem::initCameraPos(int id) { staging_->initCameraPos(id); }
void UxAdvSystem::initAllCameraPos() { staging_->initAllCameraPos(); }
void UxAdvSystem::prepareCamera(int id, int ratio, int lidMin, int lidMax) {
    staging_->prepareCamera(id, ratio, lidMin, lidMax);
}
// No camera id is passed, so which cameras take part depends on what the staging part already
// holds, for example from prepareCamera(). The bool is its answer, returned unchanged.
bool UxAdvSystem::enterCamera(pf::ULONG time, int x, int y, int kind, bool async, bool plain) {
    return staging_->enterCamera(time, x, y, kind, async, plain);
}
void UxAdvSystem::leaveCamera(pf::ULONG flags, pf::ULONG unused1, int unused2) {
    staging_->leaveCamera(flags, unused1, unused2);
}
void UxAdvSystem::setCamera(int id, pf::ULONG flags, int time, int kind, int character, int x, int y) {
    staging_->setCamera(id, flags, time, kind, character, x, y);
}
void UxAdvSystem::followCharacter(Camera* camera, int character, pf::ULONG flags, pf::ULONG time) {
    staging_->followCharacter(camera, character, flags, time);
}
// The first three arguments are results written through references; camera and character are the
// inputs. Nothing is set here, so check the bool before relying on them.
bool UxAdvSystem::getCameraPositionForCharacter(int& x, int& y, int& viewRatio, Camera* camera, int character) {
    return staging_->getCameraPositionForCharacter(x, y, viewRatio, camera, character);
}
// Writes the camera state into the caller's string, the form that loadCamera(const FCString&)
// takes back. The versions without arguments exchange no text with the caller, so state saved one
// way should be loaded the same way.
void UxAdvSystem::saveCamera(FCString& out) const { staging_->saveCamera(out); }
void UxAdvSystem::loadCamera(const FCString& text) { staging_->loadCamera(text); }
void UxAdvSystem::saveCamera() { staging_->saveCamera(); }
void UxAdvSystem::loadCamera() { staging_->loadCamera(); }
void UxAdvSystem::sysSaveCamerae() { staging_->sysSaveCamerae(); }
void UxAdvSystem::sysLoadCamerae() { staging_->sysLoadCamerae(); }

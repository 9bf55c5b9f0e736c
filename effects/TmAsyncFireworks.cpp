/*
 * Runs a row of fireworks generators, each on its own layer, and gives their bursts sounds. The
 * scenario side describes a burst with prepare, then prepareChips for its groups, then
 * endPrepareChips; exec steps the burning generators at a fixed interval and lets the idle ones
 * fire again. Generator 0's sound index picks between the automatic and the manual pass. Both
 * sides meet in the generators, which are guarded by lock_, and in the stop flag, which ends the
 * effect once a pass finds nothing burning.
 */
#include "effects/TmAsyncFireworks.h"

#include <algorithm>
#include <new>

#include "effects/EffectsServices.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The redraw of an idle generator's layer: its rectangle with every link.
constexpr unsigned kFireworksAllLinks = 255;
// The sound channels' buffer length and lip-sync value for a burst.
constexpr int kFireworksBufferLength = 20;
constexpr int kFireworksAreaValue = -1;

}  // namespace

TmAsyncFireworks::TmAsyncFireworks(int count, int lid, int x, int y, int width, int height) : lid_(lid) {
    area_.setXYWH(x, y, width, height);
    // As unsigned, a negative count becomes a huge number, so one comparison turns away both ends.
    // layers_ then stays null and layerCount_ 0.
    if (static_cast<unsigned>(count) <= static_cast<unsigned>(kMaxGenerators)) {
        layers_.reset(new FCEFFireworks[static_cast<std::size_t>(count)]);
        layerCount_ = count;
    }
}

TmAsyncFireworks::~TmAsyncFireworks() {
    // Stops each usable channel of the range, whatever is playing on it.
    if (channelCount_ > 0 && currentScenario != nullptr) {
        for (int channel = firstUsableChannel(); channel < endUsableChannel(); ++channel) {
            currentScenario->stopSound(channel);
        }
    }
    system_ = nullptr;
    channelCount_ = 0;
}

void TmAsyncFireworks::setMaxLayer() {
    setCmpValue(-1, true);
    // A lid of 10 with 5 generators gives 14, the last layer drawn into.
    setCmpValue(lid_ + layerCount_ - 1, false);
}

FCEFFireworks* TmAsyncFireworks::generator(int index) const {
    // Also catches negative indexes, and any index at all when there are no generators, so a null
    // layers_ is never read.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(layerCount_)) return nullptr;
    return &layers_[index];
}

void TmAsyncFireworks::prepare(scobjLayerViewport* view, int index, int count, int x, int y, int angle, int sound) {
    FCEFFireworks* fireworks = generator(index);
    if (fireworks == nullptr) return;
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    // Taken before lock_ because exec already holds the viewport lock when it takes lock_; the
    // opposite order here could deadlock the two threads.
    FCLockPtr viewHold(viewport != nullptr ? &viewport->getViewportLock() : nullptr);
    FCLock hold(lock_);
    if (fireworks->state() != FCEFFireworks::kIdle) {
        // The sound index travels with the pending burst, so the one now burning keeps its own.
        fireworks->setPending(count, x, y, angle, sound);
        return;
    }
    fireworks->create(count, x, y, angle);
    fireworks->setSound(sound);
    fireworks->preparePalette(surfaceOf(view, lid_ + index));
}

void TmAsyncFireworks::prepareChips(int index, const FIREWORKS_DATA& group) {
    FCEFFireworks* fireworks = generator(index);
    if (fireworks == nullptr) return;
    FCLock hold(lock_);
    // The test is isPreparing, not the state: the generator may have burnt out since prepare, yet
    // the groups still belong to the burst being described.
    if (fireworks->isPreparing()) {
        fireworks->addPendingGroup(group);
    } else {
        fireworks->addGroup(group, true);
    }
}

void TmAsyncFireworks::prepareChips(int index, int first, int count, int colour, int life, int lifeRandom,
                                    int points, int x0, int y0, float speed, float speedRandom, float angle,
                                    float spread, pf::DWORD flags, int sequence) {
    FIREWORKS_DATA group;
    group.first = first;
    group.count = count;
    group.colour = colour;
    group.life = life;
    group.lifeRandom = lifeRandom;
    group.points = points;
    group.x0 = x0;
    group.y0 = y0;
    group.speed = speed;
    group.speedRandom = speedRandom;
    group.angle = angle;
    group.spread = spread;
    group.flags = flags;
    group.sequence = sequence;
    prepareChips(index, group);
}

void TmAsyncFireworks::endPrepareChips(int index) {
    FCEFFireworks* fireworks = generator(index);
    if (fireworks == nullptr) return;
    FCLock hold(lock_);
    fireworks->endPreparing();
}

void TmAsyncFireworks::remove(int index) {
    FCEFFireworks* fireworks = generator(index);
    if (fireworks == nullptr) return;
    FCLock hold(lock_);
    fireworks->setRemove(true);
}

void TmAsyncFireworks::prepareSeq(int sequence, const char* text, bool flush) {
    // No lock is needed for the template, which the render pass does not touch. The generators
    // keep their old sequences until flushSeq, so several can be set and then copied under one
    // lock.
    template_.setSequence(sequence, text, ".");
    if (flush) flushSeq();
}

void TmAsyncFireworks::flushSeq() {
    FCLock hold(lock_);
    for (int i = 0; i < layerCount_; ++i) layers_[i].copySequences(template_);
}

void TmAsyncFireworks::prepareSound(UxAdvSystem* system, int firstChannel, int channelCount, const char* sound0,
                                    const char* sound1, const char* sound2, const char* sound3,
                                    const char* sound4, const char* sound5, const char* sound6,
                                    const char* sound7) {
    system_ = system;
    firstChannel_ = firstChannel;
    channelCount_ = channelCount;
    // Set before the loop, which copies it for the null entries.
    sounds_[0] = sound0 != nullptr ? sound0 : "";
    const char* const others[] = {sound1, sound2, sound3, sound4, sound5, sound6, sound7};
    // Only null falls back to sound 0. An empty string is kept, and sound then plays nothing for
    // that index.
    for (int i = 1; i < kSoundCount; ++i) sounds_[i] = others[i - 1] != nullptr ? FCString(others[i - 1]) : sounds_[0];
}

int TmAsyncFireworks::firstUsableChannel() const { return std::clamp(firstChannel_, 0, kChannelCount); }

int TmAsyncFireworks::endUsableChannel() const {
    // Added in 64 bits so that a large first channel and count cannot overflow. First 60 with 10
    // channels gives 70, cut to 64, so channels 60..63 are used.
    const long long end = static_cast<long long>(firstChannel_) + std::max(channelCount_, 0);
    // The lower bound makes a range outside the scenario's channels empty, never reversed.
    return static_cast<int>(std::clamp<long long>(end, firstUsableChannel(), kChannelCount));
}

void TmAsyncFireworks::sound(pf::DWORD now, int index) {
    if (!isValidSound() || EffectsServices::isMuteEffect(system_, kMuteEffectKind)) return;
    if (index != kBurstSound && static_cast<unsigned>(index) >= static_cast<unsigned>(kSoundCount)) return;
    // After a sound at 1000, a call at 1099 is dropped and one at 1100 goes through.
    if (sounded_ && now < lastSound_ + kSoundGap) return;
    FCScenario* scenario = currentScenario;
    if (scenario == nullptr) return;
    // Channels outside the scenario's are never used.
    int channel = firstUsableChannel();
    while (channel < endUsableChannel() && scenario->isChannelPlaying(channel)) ++channel;
    // Noted before the channel check, so a burst that finds every channel busy still starts the
    // gap.
    lastSound_ = now;
    sounded_ = true;
    if (channel >= endUsableChannel()) return;
    // Counted from the range as it was given, not as cut. With first channel 10, a burst on
    // channel 11 has k 1 and takes sound 1.
    const int k = channel - firstChannel_;
    const FCString& file = index == kBurstSound ? sounds_[k == 1 ? 1 : 0] : sounds_[index];
    if (file.isEmpty()) return;
    scenario->loadSoundEx(channel, file.getText(), 0, 0, nullptr, kFireworksAreaValue, kFireworksBufferLength,
                          nullptr);
    scenario->playSound(channel, false);
}

void TmAsyncFireworks::randomPoint(int& x, int& y) {
    // y is drawn before x. The generator starts the same way in each effect, so swapping the draws
    // would change every launch point.
    y = area_.getTop() + static_cast<int>(random_.getRandom(area_.getHeight()));
    x = area_.getLeft() + static_cast<int>(random_.getRandom(area_.getWidth()));
}

UxLayerSurface* TmAsyncFireworks::surfaceOf(scobjLayerViewport* view, int layer) {
    return view != nullptr ? view->getLayerSurface(layer) : nullptr;
}

void TmAsyncFireworks::markDrawn(scobjLayerViewport* view, int layer, const FCRect& drawn) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr || drawn.isEmpty()) return;
    // The drawn area is relative to the layer: (10, 20) on a layer at (100, 50) becomes (110, 70)
    // in the view.
    FCRect dirty(drawn);
    FCRect layerRect;
    if (view->getLayerRect(layerRect, layer)) dirty.offset(layerRect.getLeft(), layerRect.getTop());
    viewport->invalidateRect(dirty);
}

bool TmAsyncFireworks::passAutomatic(scobjLayerViewport* view, pf::DWORD now) {
    bool idle = true;
    for (int i = 0; i < layerCount_; ++i) {
        FCEFFireworks& fireworks = layers_[i];
        const int layer = lid_ + i;
        if (fireworks.state() != FCEFFireworks::kIdle) {
            fireworks.step(surfaceOf(view, layer));
            markDrawn(view, layer, fireworks.getDirty());
            idle = false;
        } else if (!stop_.load()) {
            int x = 0;
            int y = 0;
            // Two numbers are drawn even if nothing then fires, and all generators share the one
            // random source.
            randomPoint(x, y);
            // The burst sound only for a burst that fired.
            if (fireworks.repeatAt(x, y)) sound(now, kBurstSound);
        }
    }
    // A burst fired in this pass does not clear idle; it counts as burning from the next pass.
    return idle;
}

bool TmAsyncFireworks::passManual(scobjLayerViewport* view, pf::DWORD now) {
    bool idle = true;
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    for (int i = 0; i < layerCount_; ++i) {
        FCEFFireworks& fireworks = layers_[i];
        const int layer = lid_ + i;
        if (fireworks.state() == FCEFFireworks::kIdle) {
            if (!stop_.load()) {
                // Comes before repeatAt so that a pending burst goes ahead of the recorded one.
                fireworks.launchPending();
                int x = 0;
                int y = 0;
                randomPoint(x, y);
                fireworks.repeatAt(x, y);
            }
            // Done after a stop as well. The index check is needed because lid_ + i may lie past
            // the valid layers.
            if (viewport != nullptr && scobjLayerViewport::isLayerIndex(layer)) {
                viewport->updateLayer(layer, kFireworksAllLinks);
            }
            continue;
        }
        // Asked for before the step, while the burst is at time 0. A generator without a sound
        // index passes kNoSound, which equals kBurstSound and so picks the burst sound.
        if (fireworks.getTime() == 0.0f) sound(now, fireworks.getSound());
        fireworks.step(surfaceOf(view, layer));
        markDrawn(view, layer, fireworks.getDirty());
        idle = false;
    }
    return idle;
}

void TmAsyncFireworks::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() == -1) return;
    FCLock hold(lock_);
    // Read again on each tick, so a new sound index on generator 0 can switch the mode while the
    // effect runs.
    const bool automatic = layerCount_ > 0 && layers_[0].getSound() == FCEFFireworks::kNoSound;
    bool idle = true;
    if (getPhase() == 0) {
        // lastStep_ starts at now, so the first pass comes no earlier than 80 ms after the first
        // tick.
        startTime_ = lastStep_ = now;
        lastSound_ = 0;
        sounded_ = false;
        setPhase(1);
        // The automatic mode greets the bursts prepared before it started;
        // with none burning there is nothing to hear.
        if (automatic) {
            for (int i = 0; i < layerCount_; ++i) {
                if (layers_[i].state() != FCEFFireworks::kIdle) {
                    sound(now, kBurstSound);
                    // One greeting is enough for all the bursts; further calls at the same now
                    // would fall within the gap.
                    break;
                }
            }
        }
    }
    if (now - lastStep_ < kPassInterval) {
        // Between passes nothing is known about the generators, so a stop has to wait for the next
        // pass.
        idle = false;
    } else {
        // Set to now rather than moved on by 80, so late passes are not made up: ticks every 30 ms
        // give passes at 90 and 180.
        lastStep_ = now;
        // With no generators or a negative lid idle stays true, and a stopped effect ends here
        // without drawing.
        if (lid_ >= 0 && layerCount_ > 0) idle = automatic ? passAutomatic(view, now) : passManual(view, now);
    }
    if (stop_.load() && idle) {
        end();
        setPhase(-1);
    }
}

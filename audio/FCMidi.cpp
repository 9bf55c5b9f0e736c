#include "audio/FCMidi.h"

#include "foundation/FCFile.h"
#include "foundation/StreamWords.h"
#include "platform/Kernel.h"

FCMidi::FCMidi() = default;

FCMidi::~FCMidi() { stop(0, 0); }

void FCMidi::play(const char* name, int /*mode*/, int /*time*/, bool loop) {
    if (!available_ || name == nullptr) return;
    fileName_ = FCString(name);
    flags_ = loop ? kLoop : 0;
}

void FCMidi::stop(int /*mode*/, int /*time*/) {
    if (!available_) return;
    playing_ = false;
}

void FCMidi::setVolume(int /*volume*/) {}

void FCMidi::setLoopStart(int ms) { loopStartMs_ = ms; }

pf::DWORD FCMidi::waitEnd(pf::HANDLE /*handle*/) { return pf::WAIT_TIMEOUT; }

void FCMidi::write(FCFile& file) const {
    if (!file.isOpen()) return;
    const pf::DWORD words[2] = {playing_ ? 1u : 0u, (flags_ & kLoop) != 0 ? 1u : 0u};
    writeWords(file, words, 2);
    fileName_.save(file);
}

void FCMidi::read(FCFile& file, bool resume) {
    if (!file.isOpen()) return;
    stop(0, 2000);
    const pf::DWORD start = file.getPosition();
    pf::DWORD words[2] = {0, 0};
    FCString name;
    if (readWords(file, words, 2) != 8 || !name.load(file)) {
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
        return;
    }
    fileName_ = name;
    flags_ = words[1] != 0 ? kLoop : 0;
    if (words[0] != 0 && resume) play(fileName_.getText(), 0, 2000, (flags_ & kLoop) != 0);
}

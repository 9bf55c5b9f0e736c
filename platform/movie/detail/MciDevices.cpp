/*
 * Registers devices under numeric ids and turns MCI play and stop commands into calls on a movie
 * decoder. A play that asks for a notice leaves its window in pending_. Whichever comes first, the
 * movie's end on the decode thread or a stop, close or newer play on the caller's, takes it out
 * under lock_ and posts the result. The table has a lock of its own.
 */
#include "platform/movie/detail/MciDevices.h"

#include <map>

#include "platform/windows/Painting.h"
#include "platform/windows/WindowMessages.h"

namespace platform::detail {
namespace {

struct DeviceTable {
    std::mutex lock;
    MCIDEVICEID nextId = 1;
    std::map<MCIDEVICEID, std::shared_ptr<MciDevice>> devices;
};

DeviceTable& deviceTable() {
    // Allocated once and not deleted, so the table stays usable while other statics are destroyed
    // at exit.
    static DeviceTable* instance = new DeviceTable;
    return *instance;
}

HWND callbackOf(DWORD_PTR param) {
    if (param == 0) return nullptr;
    return reinterpret_cast<HWND>(reinterpret_cast<const MCI_GENERIC_PARMS*>(param)->dwCallback);
}

}  // namespace

MCIDEVICEID addMciDevice(std::shared_ptr<MciDevice> device) {
    std::lock_guard<std::mutex> guard(deviceTable().lock);
    MCIDEVICEID id = deviceTable().nextId++;
    deviceTable().devices.emplace(id, std::move(device));
    return id;
}

std::shared_ptr<MciDevice> removeMciDevice(MCIDEVICEID id) {
    std::lock_guard<std::mutex> guard(deviceTable().lock);
    auto found = deviceTable().devices.find(id);
    if (found == deviceTable().devices.end()) return nullptr;
    // The reference moves to the caller, so a last release, which may join a decode thread,
    // happens outside the table's lock.
    std::shared_ptr<MciDevice> device = std::move(found->second);
    deviceTable().devices.erase(found);
    return device;
}

std::shared_ptr<MciDevice> findMciDevice(MCIDEVICEID id) {
    std::lock_guard<std::mutex> guard(deviceTable().lock);
    auto found = deviceTable().devices.find(id);
    return found == deviceTable().devices.end() ? nullptr : found->second;
}

// Joins the decode thread while lock_ and pending_, destroyed before decoder_, are still there for
// its ended callback.
MovieDevice::~MovieDevice() { decoder_.close(); }

bool MovieDevice::open(const std::string& hostPath) {
    failed_ = !decoder_.open(hostPath);
    return !failed_;
}

MCIERROR MovieDevice::command(UINT command, DWORD_PTR flags, DWORD_PTR param) {
    switch (command) {
    case MCI_PLAY:
        return play(flags, param);
    case MCI_STOP:
        decoder_.stop();
        // With the thread joined, a request still pending belongs to a play cut short; its notice
        // goes out before the stop's own.
        finishPending(MCI_NOTIFY_ABORTED);
        notify(flags, param, MCI_NOTIFY_SUCCESSFUL);
        return 0;
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

void MovieDevice::close() {
    decoder_.close();
    finishPending(MCI_NOTIFY_ABORTED);
}

MCIERROR MovieDevice::play(DWORD_PTR flags, DWORD_PTR param) {
    if ((flags & MCI_NOTIFY) != 0 && param == 0) return MCIERR_NULL_PARAMETER_BLOCK;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (pending_) PostMessageA(*pending_, MM_MCINOTIFY, MCI_NOTIFY_SUPERSEDED, static_cast<LPARAM>(id_));
        pending_.reset();
        if ((flags & MCI_NOTIFY) != 0) pending_ = callbackOf(param);
    }
    // If the movie is already playing, the new request stays pending and its end answers it.
    if (failed_ || decoder_.isPlaying()) {
        if (failed_) finishPending(MCI_NOTIFY_FAILURE);
        return 0;
    }
    MovieDecoder::Events events;
    HWND window = window_;
    events.frameReady = [window](const MovieDecoder::Frame&) { InvalidateRect(window, nullptr, FALSE); };
    events.ended = [this](bool complete) { finishPending(complete ? MCI_NOTIFY_SUCCESSFUL : MCI_NOTIFY_FAILURE); };
    if (!decoder_.play(std::move(events))) finishPending(MCI_NOTIFY_FAILURE);
    return 0;
}

void MovieDevice::finishPending(WPARAM code) {
    std::optional<HWND> target;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Swapping under the lock lets one caller take the request; later ones find it empty.
        target.swap(pending_);
    }
    if (target) PostMessageA(*target, MM_MCINOTIFY, code, static_cast<LPARAM>(id_));
}

void MovieDevice::notify(DWORD_PTR flags, DWORD_PTR param, WPARAM code) const {
    if ((flags & MCI_NOTIFY) != 0 && param != 0)
        PostMessageA(callbackOf(param), MM_MCINOTIFY, code, static_cast<LPARAM>(id_));
}

}  // namespace platform::detail

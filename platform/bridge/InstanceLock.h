// One running copy of a game per class name. Where Windows programs find a
// running copy by a named event and its window, here a copy holds an
// exclusive lock (flock) on "<name>.lock" in the bridge's private folder
// (see MonitorBridge.h) for as long as it runs, and listens on the socket
// "<name>.sock" beside it (mode 0600) for a later copy's request to come
// forward. Only a lock that a running copy holds makes a second copy: the
// system drops the lock of a copy that ended, whatever way it ended.
//
// A request is one byte: 'F' come forward, 'P' come forward and take the
// partner editor's scene. Requests are taken from this user's processes
// only; anything else is closed unread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class InstanceLock {
public:
    enum class Outcome {
        kFirst,      // this copy holds the lock
        kSecond,     // a running copy holds it
        kUnguarded,  // no private folder or no lock: nothing guards the run
    };

    // What the first copy does with a request (called on the listener's
    // thread): partner is true for 'P'.
    using Request = std::function<void(bool partner)>;

    // Takes the lock of the name. Characters of the name other than
    // letters, digits, "-" and "_" stand in the file name as "%" and two
    // hexadecimal digits, so that the name cannot leave the folder. With
    // kFirst the lock is returned; otherwise null, and for kUnguarded the
    // reason is in `why`.
    static std::unique_ptr<InstanceLock> acquire(const std::string& name, Outcome& outcome, std::string& why);
    // A second copy's request to the first. False when no copy listens.
    static bool askForward(const std::string& name, bool partner);

    // Frees the lock and removes the socket.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Starts the listener; requests go to `request`. False when the socket
    // cannot be made (the lock still holds).
    bool listen(Request request);
    const std::string& lockPath() const;
    const std::string& socketPath() const;

    struct State;

private:
    explicit InstanceLock(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform

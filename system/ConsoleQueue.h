// ConsoleQueue: the debug console's commands on their way to the scenario
// thread. The console thread hands a command over and waits for its
// answer; the scenario thread runs what waits between records and in the
// hit-wait, so that no command reads or changes the game beside it. A stop
// (the console closing) ends every wait of the console thread at once; a
// command not yet run is then dropped.
//
// The queue's lock is a leaf: nothing else is taken under it, and no
// command runs under it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/FCEvent.h"
#include "foundation/FCString.h"

class ConsoleQueue {
public:
    using Command = std::function<void(FCString& answer)>;

    ConsoleQueue();
    ~ConsoleQueue();
    ConsoleQueue(const ConsoleQueue&) = delete;
    ConsoleQueue& operator=(const ConsoleQueue&) = delete;

    // Console thread: queues the command and waits until it ran; false,
    // without an answer, when the queue is stopped first.
    bool call(Command command, FCString& answer);
    // Scenario thread: runs the commands waiting, oldest first.
    void run();
    // Whether a command waits.
    bool isWaiting() const { return waiting_.load(); }
    // Set (manual reset) while a command waits: a wait of the scenario
    // thread that includes it wakes for run().
    pf::HANDLE event() const { return event_.getHandle(); }

    // Ends the current and every later call; drops what waits.
    void stop();
    // Takes calls again.
    void reopen();

private:
    struct Call {
        Command command;
        FCString answer;
        bool done = false;
    };

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Call>> calls_;
    bool stopped_ = false;
    std::atomic<bool> waiting_{false};
    FCEvent event_;
};

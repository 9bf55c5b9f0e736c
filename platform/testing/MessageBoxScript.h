// Answers message boxes in tests. The tests' main installs the script for
// every test: a test queues the answers it expects, boxes take them in
// order, and the log keeps every box shown. A box with no queued answer, or
// one that does not match its expectation, fails the running test and gets
// the answer that gives up. Answers still queued when a test ends fail it.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/controls/MessageBox.h"

namespace platform::testing {

struct ShownBox {
    HWND owner = nullptr;
    UINT style = 0;
    std::string text;     // as shown: multibyte, active code page
    std::string caption;  // as shown: multibyte, active code page
    std::string textUtf8;
    std::string captionUtf8;
    int answer = 0;
};

class MessageBoxScript {
public:
    static MessageBoxScript& instance();

    // Queues the answer for the next box. A non-empty fragment (UTF-8) must
    // occur in the box's caption or text respectively.
    void expect(int answer, std::string captionFragment = {}, std::string textFragment = {});

    std::vector<ShownBox> shown() const;
    std::size_t pendingAnswers() const;

    // Test lifetime, called by the tests' main: install sets the platform's
    // handler, beginTest clears the queue and the log, endTest fails the
    // running test for unused answers and clears them.
    void install();
    void beginTest();
    void endTest();

private:
    struct Expected {
        int answer;
        std::string captionFragment;
        std::string textFragment;
    };

    int answer(const MessageBoxRecord& box);

    mutable std::mutex lock_;
    std::deque<Expected> queue_;
    std::vector<ShownBox> shown_;
};

inline MessageBoxScript& messageBoxScript() { return MessageBoxScript::instance(); }

}  // namespace platform::testing

/*
 * Plays queued answers to message boxes and logs what was shown. install() routes the platform's
 * boxes to answer(), which takes the front expectation, compares it with the box and records the
 * outcome. beginTest() and endTest() bracket each test so that nothing queued carries over. One
 * lock guards the queue and the log, as boxes may come from other threads than the test's.
 */
#include "platform/testing/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/text/CodePage.h"

namespace platform::testing {
namespace {

std::string utf8Of(const std::string& text) {
    // Text that does not convert is kept as it is, so that the log and the failure messages still
    // show something.
    return toUtf8(CP_ACP, text).value_or(text);
}

}  // namespace

MessageBoxScript& MessageBoxScript::instance() {
    static MessageBoxScript script;
    return script;
}

void MessageBoxScript::expect(int answer, std::string captionFragment, std::string textFragment) {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back({answer, std::move(captionFragment), std::move(textFragment)});
}

std::vector<ShownBox> MessageBoxScript::shown() const {
    std::lock_guard<std::mutex> guard(lock_);
    return shown_;
}

std::size_t MessageBoxScript::pendingAnswers() const {
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size();
}

void MessageBoxScript::install() {
    // The handler holds a bare pointer to the script, which works because instance() hands out a
    // static object.
    setMessageBoxHandler([this](const MessageBoxRecord& box) { return answer(box); });
}

void MessageBoxScript::beginTest() {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.clear();
    shown_.clear();
}

void MessageBoxScript::endTest() {
    std::size_t unused;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The count is taken and the queue emptied under one lock, and the failure is reported
        // after it is released.
        unused = queue_.size();
        queue_.clear();
    }
    if (unused != 0) ADD_FAILURE() << unused << " expected message box answer(s) were not used";
}

int MessageBoxScript::answer(const MessageBoxRecord& box) {
    ShownBox entry{box.owner, box.style, box.text, box.caption, utf8Of(box.text), utf8Of(box.caption), 0};
    std::optional<Expected> expected;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!queue_.empty()) {
            // The expectation is used up even when the box turns out not to match, so the next box
            // meets the next one. An empty fragment is found at position 0 and so matches any
            // text.
            expected = std::move(queue_.front());
            queue_.pop_front();
        }
    }
    // Failures are reported outside the lock: gtest may call back into
    // listeners that look at the script.
    if (!expected) {
        ADD_FAILURE() << "unexpected message box [" << entry.captionUtf8 << "] " << entry.textUtf8;
        entry.answer = giveUpAnswer(box.style);
    } else if (entry.captionUtf8.find(expected->captionFragment) == std::string::npos ||
               entry.textUtf8.find(expected->textFragment) == std::string::npos) {
        ADD_FAILURE() << "message box [" << entry.captionUtf8 << "] " << entry.textUtf8
                      << " does not match the expected caption \"" << expected->captionFragment
                      << "\" and text \"" << expected->textFragment << "\"";
        entry.answer = giveUpAnswer(box.style);
    } else {
        entry.answer = expected->answer;
    }
    // The lock was free in between, so boxes from two threads may be logged in another order than
    // they took their answers.
    std::lock_guard<std::mutex> guard(lock_);
    shown_.push_back(entry);
    return entry.answer;
}

}  // namespace platform::testing

// AsyncSeq: a script of timed movements played against a clock. Callers
// append items (straight segments, segments relative to the build cursor
// or to wherever the layer stands when they start, displacements added to
// the caller's position, repeats with labels, sound cues, an initial
// position and an end) and then ask get, tick after tick, where the thing
// they move must be at that moment. The timed move effect (TmAsyncMove)
// keeps one copy per moved layer or picture.
//
// A sequence is built on the scenario thread and played by its one owner;
// it does no locking of its own.
#pragma once

#include <cstdint>

#include "foundation/FCXList.h"
#include "platform/kernel/Types.h"

class scobjLayerViewport;

class AsyncSeq {
public:
    // Item kinds.
    static constexpr int kSegment = 0;
    static constexpr int kEnd = 1;
    static constexpr int kRepeat = 2;
    static constexpr int kLabel = 3;
    static constexpr int kRepeatToLabel = 4;
    static constexpr int kSoundCue = 5;
    static constexpr int kCursor = 6;
    static constexpr int kInitialPosition = 7;
    static constexpr int kRelativeSegment = 8;
    static constexpr int kToPoint = 9;
    static constexpr int kDisplacement = 10;

    // Status bits of get.
    static constexpr pf::DWORD kEnded = 0x8000;
    static constexpr pf::DWORD kAtLastSegment = 0x4000;
    static constexpr pf::DWORD kCuePassed = 0x2000;
    static constexpr pf::DWORD kCueCodeMask = 0xFF;
    // The duration of the end and initial-position items.
    static constexpr pf::DWORD kForever = 0xFFFFFFFF;

    struct Item {
        std::int32_t type = kSegment;
        std::int32_t value1 = 0;
        std::int32_t value2 = 0;
        // Repeats: passes done; relative segments: 1 once started.
        std::int32_t count = 0;
        pf::DWORD duration = 0;
        std::int32_t x0 = 0;
        std::int32_t y0 = 0;
        std::int32_t x1 = 0;
        std::int32_t y1 = 0;
        std::int32_t curve = 0;
        // Displacements: the offset returned by the previous call.
        std::int32_t lastX = 0;
        std::int32_t lastY = 0;
        scobjLayerViewport* view = nullptr;
        std::int32_t layer = -1;

        // Items are told apart by identity only.
        bool operator==(const Item& other) const { return this == &other; }
    };

    // Empty, rewound.
    AsyncSeq();
    // A copy of every item of the other, rewound; the two share nothing.
    AsyncSeq(const AsyncSeq& other);
    const AsyncSeq& operator=(const AsyncSeq& other);
    virtual ~AsyncSeq();

    // ---- Building ----

    // Every item removed; playback, time base, cursor and counters reset.
    void create();
    void openSequence() { create(); }
    // A segment from (x0, y0) to (x1, y1); the cursor becomes (x1, y1).
    void append(pf::DWORD duration, int x0, int y0, int x1, int y1, int curve, scobjLayerViewport* view, int layer);
    void append_wh(pf::DWORD duration, int x, int y, int w, int h, int curve);
    // A segment at speed pixels per 100 ms (nothing for a speed of 0 or
    // less).
    void append_v(int speed, int x0, int y0, int x1, int y1, int curve);
    void append_whv(int speed, int x, int y, int w, int h, int curve);
    // A segment from the cursor by (dx, dy).
    void append_relative(pf::DWORD duration, int dx, int dy, int curve, scobjLayerViewport* view, int layer);
    // A segment by (dx, dy) from wherever the caller stands when it starts.
    void append_addPos(pf::DWORD duration, int dx, int dy, int curve);
    // A segment from the layer's place when it is reached to (x, y).
    void append_absPos(pf::DWORD duration, int x, int y, int curve, scobjLayerViewport* view, int layer);
    // The cursor takes the caller's position when playback passes it.
    void append_initPos(scobjLayerViewport* view, int layer);
    // A displacement by (dx, dy) added to the caller's position as it goes.
    void append_addabs(pf::DWORD duration, int dx, int dy, int curve);
    // Kind 6 moves the cursor to (p1, p2) and stores nothing; other kinds
    // are stored as {type, value1 p1, value2 p2, count p3, curve p4}.
    void append_cmd(int type, int p1, int p2, int p3, int p4, pf::DWORD duration, scobjLayerViewport* view,
                    int layer);
    // Appends the end item; the time base and the cursor go to 0.
    void closeSequence();

    // ---- Playing ----

    // Back to the unplayed state; the items and their counters stay.
    void revert();
    bool isFirst() const { return first_; }
    // Advances playback to time; x and y carry the caller's position in and
    // the new one out. Returns the status bits (0 for an empty sequence).
    virtual pf::DWORD get(pf::DWORD time, int& x, int& y);

    int getItemCount() const { return items_.getCount(); }

private:
    using Node = FCXListNode<Item>;

    void appendItem(const Item& item);
    void copyItems(const AsyncSeq& other);
    // Playback moves onto the node; a kind 9 item takes its start there.
    void arrive(Node* node);
    // Leaves the current item for the next one (the first after the last).
    void advance();
    Node* nextNode(Node* node) const;
    // The item's start point: the layer's place, (0, 0) for a negative layer.
    static void placeToPoint(Item& item);
    // Plays a timed item into (x, y); true when it has finished.
    bool playTimed(const Item& item, pf::DWORD time, int& x, int& y) const;

    FCXList<Item> items_;
    Node* playPos_ = nullptr;
    pf::DWORD baseTime_ = 0;
    std::int32_t cursorX_ = 0;
    std::int32_t cursorY_ = 0;
    pf::DWORD consumed_ = 0;
    const Item* lastSegment_ = nullptr;
    Node* loopLabel_ = nullptr;
    bool first_ = true;
};

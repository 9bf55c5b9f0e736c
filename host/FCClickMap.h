// FCClickMap: an 8-bit picture laid over a plain viewport whose palette
// indexes name click regions. While attached, the viewport offers it every
// mouse move and left or right press; the map works out the region under
// the pointer, reports a change through its callback, and the scenario
// thread, blocked in wait, wakes with a result code:
//   0..255       a left press on that region
//   -1           a right press
//   4096..4351   hover over region code - 4096
//   2048..2303   input code + 2048 (the engine manager's input)
//   -2           timeout
//   or a value posted to the map, as it was posted.
//
// The map's event lives as long as the map (made at construction, signalled
// on detach), so a post from another thread never meets a closed handle.
//
// The file form (little-endian): the "FCClickMap" tag, the position x and
// y (32-bit signed), then the picture as FCVSurface writes it.
#pragma once

#include "foundation/FCCriticalSection.h"
#include "foundation/FCEvent.h"
#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "surface/FCVSurface.h"

class FCDib;
class FCFile;
class FCUlvex;
class FCViewport;

class FCClickMap : public FCVSurface {
public:
    // Mouse messages of the reports.
    static constexpr int kMove = 0x200;
    static constexpr int kLeftPress = 0x201;
    static constexpr int kRightPress = 0x204;
    // Result codes.
    static constexpr int kRightClick = -1;
    static constexpr int kTimeout = -2;
    static constexpr int kInputBase = 2048;
    static constexpr int kHoverBase = 4096;

    // Called when the reported region changes: (map reported through,
    // message, region).
    using Callback = void (*)(FCClickMap* map, int message, int value);

    // Position (0, 0), the default callback, last region -2, both time
    // stamps now, then resetState.
    explicit FCClickMap(FCUlvex* manager = nullptr);
    // Taken off its viewport first.
    ~FCClickMap() override;

    FCClickMap(const FCClickMap&) = delete;
    FCClickMap& operator=(const FCClickMap&) = delete;

    // The same map.
    bool operator==(const FCClickMap& other) const { return this == &other; }

    // The tag, the position and the picture; nothing for a file that is
    // not open.
    void write(FCFile& file) override;
    // What write wrote, when the file's next record is the tag; anything
    // else leaves the file position and the map unchanged. A record cut
    // short raises CannotReadException with the file's name and leaves
    // both as they were.
    void read(FCFile& file) override;

    using FCVSurface::create;
    using FCVSurface::createFromDib;
    // A picture width x height filled with the index.
    virtual void create(int width, int height, int fill, int hover, FCUlvex* manager);
    // The DIB's pixels and palette.
    virtual void createFromDib(FCDib& dib, int hover, FCUlvex* manager);
    // A BMP file ("BM" at its start) as a picture, or a click-map record
    // (the hover flag then stays); anything else changes nothing.
    virtual void loadFromFile(FCFile& file, int hover, FCUlvex* manager);
    virtual void setCallback(Callback callback);
    virtual int getX() const;
    virtual int getY() const;
    virtual void setPosition(int x, int y);
    // Writes the map to the file; a file that exists is replaced only when
    // the player answers Yes. The file is written under a temporary name
    // and renamed over the old one.
    virtual void save(const char* fileName);
    // Opens the file and reads the map from it. The surface's picture
    // load stays beside it.
    using FCVSurface::load;
    virtual void load(const char* fileName);
    virtual FCViewport* getWindow() const;
    virtual FCPoint getPosition() const;

    // ---- Regions ----

    // The region at a viewport point; -1 outside the map.
    int valueAt(int x, int y) const;
    int valueAtOrZero(int x, int y) const;
    // A mouse message from the viewport; true when the map took it.
    bool onMouse(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // Keeps the message and value of a report; a hover (with the hover
    // flag) or a press signals the map's event.
    static void defaultClickMapCallback(FCClickMap* map, int message, int value);

    // ---- Viewport ----

    // Remembers the viewport and, with save, what the map covers of its
    // picture at (x, y); the map stands at (x, y), its event signalled.
    void attach(FCViewport* viewport, int x, int y, bool save);
    // Gives back what the map covered (when saved) and redraws it, signals
    // the event and forgets the viewport.
    void detach();

    // ---- Waits ----

    // A result code; time in milliseconds, -1 without limit. The input
    // flag needs an engine manager. A quit request detaches the map and
    // raises ExitScenarioException.
    int wait(int time, bool input);
    // Time in tenths of a second; 0 and -1 wait without limit.
    int waitTenths(int time, bool input);
    // Waits out the interval (0: the default one) from the end of the last
    // paced wait, at least 1 ms.
    int waitPaced(int interval, bool input);
    void setInterval(int ms);

    // ---- Queue ----

    // Any thread: queues the value and signals the event.
    void post(int value);
    bool hasQueued();
    // The oldest queued value (0 when none).
    int takeQueued();
    void clearQueue();

    // The next wait forgets the last region and, with move, nudges the
    // pointer so the window gets a fresh move.
    void requestNudge(bool move);

    // ---- Flags and state ----

    void setIgnoreZero() { ignoreZero_ = 1; }
    void clearIgnoreZero() { ignoreZero_ = 0; }
    void setHover(bool on) { hover_ = on ? 1 : 0; }
    bool isHover() const { return hover_ != 0; }
    bool isAttached() const { return viewport_ != nullptr; }
    int lastMessage() const { return lastMessage_; }
    int lastValue() const { return lastValue_; }
    int lastRegion() const { return lastRegion_; }
    int mouseX() const { return mouseX_; }
    int mouseY() const { return mouseY_; }
    FCUlvex* getManager() const { return manager_; }
    FCEvent& getEvent() { return event_; }

    // Reports go through the other map.
    void link(FCClickMap* other) { link_ = other; }
    void unlink() { link_ = nullptr; }

    // ---- Pasting ----

    // The source drawn onto this map at (x, y) with the colour key; with
    // save, the source keeps what it covered. Nothing when it misses.
    void paste(FCClickMap& source, int x, int y, int key, bool save);
    // Gives back what the source covered, when this map saved it.
    void unpaste(FCClickMap& source);
    // The source's saved pixels copied back into this map.
    void restoreUnder(FCClickMap& destination);
    // Keeps the destination's pixels (and palette) of the rectangle.
    void saveUnder(FCClickMap& destination, const FCRect& rect);
    const FCVSurface& getPasteSave() const { return pasteSave_; }
    FCPoint getPastePosition() const { return pastePosition_; }

    // Fills the normalised rectangle with the index.
    void fillRect(int x, int y, int width, int height, int index);

    // No link, hover off, paste flag 1, ignore-zero off, default interval
    // 0, no nudge pending, the nudge moves the pointer, mouse at (0, 0).
    void resetState();

    // The file's next record is the tag (the position stays).
    static bool isClickMapStream(FCFile& file);
    static bool isClickMapFile(const char* fileName);

    static bool isInputCode(int r) { return r >= kInputBase && r < kInputBase + 256; }
    static bool isHoverCode(int r) { return r >= kHoverBase && r <= kHoverBase + 255; }
    static int plainValue(int r);

private:
    FCPoint position_;
    FCViewport* viewport_ = nullptr;
    FCEvent event_;
    FCUlvex* manager_ = nullptr;
    int hover_ = 0;
    int ignoreZero_ = 0;
    Callback callback_ = &FCClickMap::defaultClickMapCallback;
    FCClickMap* link_ = nullptr;
    int lastRegion_ = -2;
    int nudgePending_ = 0;
    int nudgeMovesMouse_ = 1;
    int saveUnder_ = 0;
    FCVSurface viewportSave_{FCVSurface::NoBitmap{}};
    int pasteFlag_ = 1;
    FCVSurface pasteSave_{FCVSurface::NoBitmap{}};
    FCPoint pastePosition_;
    int mouseX_ = 0;
    int mouseY_ = 0;
    int lastMessage_ = 0;
    int lastValue_ = 0;
    FCCriticalSection lock_;
    FCNQue<int> queue_;
    // The millisecond clock at the start and the end of the last paced
    // wait.
    pf::DWORD pacedStart_ = 0;
    pf::DWORD pacedEnd_ = 0;
    int interval_ = 0;
};

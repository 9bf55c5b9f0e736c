// PrintWaitMark: the print manager's wait mark. A cell animation on its own
// layer of the main view, shown after the printed text (or at the
// manager's fixed place) while the reader is waited for and animated by
// the scheduler's extended-animation slot; its state travels as a text of
// the save data. Scenario thread.
#pragma once

#include <memory>

#include "foundation/FCString.h"
#include "message/PrintManagerContext.h"

class UxAnimationArea;

class PrintWaitMark {
public:
    // The mark's cell picture: its slot in the animation area and the time
    // of one cell while the reader is waited for.
    static constexpr int kSlot = 0;
    static constexpr int kCellTime = 50;
    // The extended-animation slot of the scheduler that animates the mark.
    static constexpr int kAnimationSlot = 0;
    // A saved mark names at most this many cells; more is not a mark of
    // this game (save data is outside input).
    static constexpr int kMaxCells = 1024;

    explicit PrintWaitMark(const PrintManagerContext& context);
    ~PrintWaitMark();

    PrintWaitMark(const PrintWaitMark&) = delete;
    PrintWaitMark& operator=(const PrintWaitMark&) = delete;

    // The manager's mark members answer from here (see
    // PelorinPrintManager.h for what each does).
    void create(int layer, int count, const char* file, const char* pattern);
    void destroy();
    void save(FCString& out) const;
    void load(const FCString& in);
    void enterHitwait();
    void leaveHitwait();
    // The animation gone without ending its animation slot (the manager's
    // destroy, once the slot no longer runs it).
    void dropArea();
    bool isEnter() const { return enter_; }
    int layer() const { return layer_; }
    int count() const { return count_; }
    const FCString& file() const { return file_; }
    const FCString& pattern() const { return pattern_; }
    UxAnimationArea* area() const { return area_.get(); }

private:
    // enterHitwait's place of the mark: by the print position, the message
    // layer and the direction.
    void place(bool topBase, int& x, int& y) const;

    PrintManagerContext context_;
    std::unique_ptr<UxAnimationArea> area_;
    int layer_ = -1;
    bool enter_ = false;
    int count_ = 0;
    FCString file_;
    FCString pattern_;
};

// PrintNamePlate: the print manager's name plate and character shadows. The
// plate under the speaker's name grows with the name: a left cap, one
// middle piece per two bytes and a right cap, drawn into a layer of the
// main view over the pixels saved when the plate was set. The shadows are
// those of the characters of the message and name areas. Scenario thread;
// the layer is drawn under the viewport lock.
#pragma once

#include <memory>

#include "foundation/FCRect.h"
#include "message/PrintManagerContext.h"
#include "platform/kernel/Types.h"

class FCPrintArea;
class FCVSurface;

class PrintNamePlate {
public:
    explicit PrintNamePlate(const PrintManagerContext& context);
    ~PrintNamePlate();

    PrintNamePlate(const PrintNamePlate&) = delete;
    PrintNamePlate& operator=(const PrintNamePlate&) = delete;

    // The manager's name-plate and shadow members answer from here (see
    // PelorinPrintManager.h for what each does).
    void setNameBgExpand(int layer, const FCRect& rect, const char* left, const char* middle, const char* right);
    void drawNameBgExpand(int length);
    void clearNameBgExpand();
    void clearBackupNameBgExpand();
    bool isEnableNameBgExpand() const { return parts_[0] != nullptr; }
    bool isEnableBackupNameBgExpand() const { return backup_ != nullptr; }
    const FCRect& rect() const { return rect_; }
    int layer() const { return layer_; }
    void setCharShadow(int area, pf::ULONG value, int dx, int dy);
    void clearCharShadow(int area);

private:
    // The print area of a shadow's area number; null for another number,
    // and for the name area while it is not in use.
    FCPrintArea* shadowArea(int area) const;

    PrintManagerContext context_;
    // The left cap, the middle piece and the right cap.
    std::unique_ptr<FCVSurface> parts_[3];
    // The layer's pixels under the rectangle, with their alpha.
    std::unique_ptr<FCVSurface> backup_;
    FCRect rect_;
    int layer_ = 0;
};

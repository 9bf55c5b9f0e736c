// The scenario objects: the named engine objects that scenario code keeps in
// the scenario object's registry (FCScenario). Each wrapper is a scenario
// object (ScenarioObject) whose name is the object's name; it answers its
// type code from type and the registry's questions by its overrides, and
// embeds its engine object, which body hands out; the operations after body
// forward to that object. Deleting a wrapper destroys its object (threads stopped,
// windows and pixels released).
//
// The animation sequences (109) and areas (110) are made by animation/
// behind the interfaces of ScenarioAnimation.h.
#pragma once

#include <cstdint>

#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "host/FCAnimatedControl.h"
#include "host/FCClickMap.h"
#include "host/ScenarioObject.h"
#include "surface/FCAnimationSurface.h"
#include "host/FCDrawAnimation.h"
#include "surface/FCVSurface.h"
#include "viewport/FCCursor.h"
#include "viewport/FCHitret.h"
#include "viewport/FCPrintArea.h"

class FCDeviceContext;
class FCDib;
class FCFile;
class FCUlvex;
class FCVWin;

// The type codes of the scenario objects.
namespace FCSCType {
constexpr int kSurface = 102;
constexpr int kCursor = 103;
constexpr int kAnimatedControl = 104;
constexpr int kPrintArea = 105;
constexpr int kHitret = 106;
constexpr int kClickMap = 107;
constexpr int kAnimationSurface = 108;
constexpr int kAnimationSequence = 109;
constexpr int kAnimationArea = 110;
constexpr int kDrawAnimation = 111;
}  // namespace FCSCType

// 102: an 8-bit surface.
class FCSCSurface : public ScenarioObject {
public:
    // An empty surface.
    explicit FCSCSurface(const char* name);
    int type() const override;
    // Loads the picture named by the text (the object keeps its name).
    void setName(const FCString& name) override;
    using ScenarioObject::setName;
    // The name record, then the surface's stream; nothing for a closed file.
    void write(FCFile& file) const override;
    // Both records; false when the name record cannot be read.
    bool read(FCFile& file) override;
    void* objectBody() override;
    FCString kindWord() const override;
    // A print area links the surface.
    void linkWith(const ScenarioLink& link) override;

    virtual FCVSurface* body();
    virtual void createFromDib(FCDib& dib);
    // Without fill.
    virtual void create(int width, int height);
    virtual void draw(FCDeviceContext& dc, int x, int y, int sx, int sy, int width, int height);
    virtual void draw(FCDeviceContext& dc, const FCRect& rect);
    virtual void draw(FCDeviceContext& dc);
    virtual void drawToWindow(pf::HWND window);
    virtual void createFromDib8(FCDib& dib);
    virtual void tile(FCVSurface& destination, const FCRect* rect);
    virtual void drawWithPalette(FCDeviceContext& dc);
    virtual void copyPalette(const FCVSurface& other);
    virtual void setPaletteFromDib(FCDib& dib);

private:
    mutable FCVSurface surface_;
};

// 103: a cursor; the arrow until another is loaded.
class FCSCCursor : public ScenarioObject {
public:
    explicit FCSCCursor(const char* name);
    int type() const override;
    // Loads the cursor (FCCursor::load); the object keeps its name.
    void setName(const char* name) override;
    using ScenarioObject::setName;
    void* objectBody() override;
    FCString kindWord() const override;
    // A window links the cursor.
    void linkWith(const ScenarioLink& link) override;
    // The viewport shows the cursor.
    void attachToViewport(FCVWin& viewport, int a) override;

    virtual FCCursor* body();
    // SetCursor with the held handle; the one it replaced.
    virtual pf::HCURSOR set();

private:
    FCCursor cursor_;
};

// 104: the animation control, a child of the given window.
class FCSCAnimatedControl : public ScenarioObject {
public:
    FCSCAnimatedControl(const char* name, pf::HWND parent);
    int type() const override;
    void* objectBody() override;
    FCString kindWord() const override;

    virtual FCAnimatedControl* body();
    // Makes the control's window with the extra style bits.
    virtual int createWindow(int extraStyle);

private:
    FCAnimatedControl control_;
};

// 105: a print area.
class FCSCPrintArea : public ScenarioObject {
public:
    explicit FCSCPrintArea(const char* name);
    int type() const override;
    void* objectBody() override;
    FCString kindWord() const override;
    // A surface, another print area or a hit-wait area becomes the area's;
    // a viewport links the area.
    void linkWith(const ScenarioLink& link) override;
    void unlinkFrom(const ScenarioLink& link) override;
    // The area prints into the viewport (none after detaching).
    void attachToViewport(FCVWin& viewport, int a) override;
    void detachFromViewport(FCVWin& viewport) override;
    // The print position.
    bool placeAt(int x, int y) override;

    virtual FCPrintArea* body();
    virtual bool hasTarget() const;
    // FCPrintArea::setPrintPos.
    virtual void setPrintPos(int x, int y);
    // The text colour (outline false) or the outline colour of slot 0.
    virtual void setColor(pf::COLORREF colour, bool outline);

private:
    FCPrintArea area_;
};

// 106: a hit-wait area with the default click wait of the engine host.
class FCSCHitret : public ScenarioObject {
public:
    explicit FCSCHitret(const char* name);
    int type() const override;
    void* objectBody() override;
    // The other side links the area, unless it is a hit-wait area too
    // (two of them would only swap for ever).
    void linkWith(const ScenarioLink& link) override;

    virtual FCHitret* body();
    virtual void setManager(FCUlvex* manager);
    virtual void setWindow(FCVWin* window);
    virtual void setCallback(FCHitret::WaitCallback callback);

private:
    FCHitret hitret_;
};

// 107: a click map. The registry keeps the caller's user value with it.
class FCSCClickMap : public ScenarioObject {
public:
    explicit FCSCClickMap(const char* name);
    int type() const override;
    // The name record, then the map's stream.
    void write(FCFile& file) const override;
    bool read(FCFile& file) override;
    void* objectBody() override;
    // Another click map links this one to itself; a viewport links the map.
    void linkWith(const ScenarioLink& link) override;
    void unlinkFrom(const ScenarioLink& link) override;
    // The viewport takes the map at the map's position (a: saved).
    void attachToViewport(FCVWin& viewport, int a) override;
    void detachFromViewport(FCVWin& viewport) override;
    // The map's position.
    bool placeAt(int x, int y) override;

    virtual FCClickMap* body();
    virtual void create(int width, int height, int fill, int hover, FCUlvex* manager);
    virtual void createFromDib(FCDib& dib, int hover, FCUlvex* manager);
    virtual void loadFromFile(FCFile& file, int hover, FCUlvex* manager);
    virtual void setCallback(FCClickMap::Callback callback);
    virtual void load(const char* path);

    void setUserValue(int value) { userValue_ = value; }
    int getUserValue() const { return userValue_; }

private:
    mutable FCClickMap map_;
    int userValue_ = 0;
};

// 108: the cells of a cell animation.
class FCSCAnimationSurface : public ScenarioObject {
public:
    explicit FCSCAnimationSurface(const char* name);
    int type() const override;
    // Both load the cells from the path (the object keeps its name).
    void setName(const FCString& path) override;
    void setName(const char* path) override;
    // The name record and the cells, when the file is open.
    void write(FCFile& file) const override;
    bool read(FCFile& file) override;
    void* objectBody() override;

    virtual FCAnimationSurface* body();
    // The strip at the path cut into that many cells (the option flag: use
    // the value as the cells' colour key).
    virtual void cutFile(const FCPathName& path, int cells, bool useValue, int value);
    virtual void cutFile(const FCString& path, int cells, bool useValue, int value);
    virtual void cutFile(const char* path, int cells, bool useValue, int value);
    virtual void load(const FCPathName& path);
    virtual bool isLoaded() const;

private:
    mutable FCAnimationSurface surface_;
};

// 111: numbered picture files played into a viewport. A lookup by name
// hands out no engine object for it.
class FCSCDrawAnimation : public ScenarioObject {
public:
    explicit FCSCDrawAnimation(const char* name);
    int type() const override;

    virtual FCDrawAnimation* body();
    virtual void load(const char* path, const char* extension);
    virtual int width() const;
    virtual int height() const;
    virtual int frameCount() const;
    virtual void setFrame(int n);
    virtual int getFrame() const;
    virtual void setCallback(FCDrawAnimation::Callback callback);

    // The animation played into the viewport (FCDrawAnimation::play).
    pf::DWORD play(FCVWin* viewport, int value, bool wait);
    // Whether it was playing; it ends after the frame it shows.
    bool stop();

private:
    FCDrawAnimation animation_;
};

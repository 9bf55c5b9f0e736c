// UxScreenMode: how the game picture is shown: on which monitor, at which
// full-screen resolution, whether the window may be resized, whether the
// aspect is kept, and how the picture is scaled (software at three quality
// levels, or the GPU with a texture filter or a shader scaler). One line of
// comma-separated numbers stores it; it gives the viewport's screen-mode
// value and explains itself to the player in Japanese or English.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "viewport/ViewportScreenMode.h"

class UxScreenMode {
public:
    // Bits of flags.
    static constexpr pf::DWORD kWindowBased = 0x1;
    static constexpr pf::DWORD kKeepAspect = 0x2;
    static constexpr pf::DWORD kRectMapping = 0x4;
    static constexpr pf::DWORD kPresetAspect = 0x8;
    static constexpr pf::DWORD kValid = 0x80;
    static constexpr pf::DWORD kResolution1 = 0x100;
    static constexpr pf::DWORD kResolution2 = 0x200;
    static constexpr pf::DWORD kResolution0 = 0x400;
    static constexpr pf::DWORD kResolution3 = 0x800;
    static constexpr pf::DWORD kResolutionBits = 0xF00;
    static constexpr pf::DWORD kSoftwareQuality = 0x10000;
    static constexpr pf::DWORD kSoftwareBalanced = 0x20000;
    static constexpr pf::DWORD kSoftwareSpeed = 0x40000;
    static constexpr pf::DWORD kGpuScaling = 0x80000;
    static constexpr pf::DWORD kScalingBits = 0xF0000;
    static constexpr pf::DWORD kInWindow = 0x1000000;
    static constexpr pf::DWORD kInFullScreen = 0x2000000;
    // Bits of describe's options.
    static constexpr pf::DWORD kDescribeJapanese = 0x80000000;
    static constexpr pf::DWORD kDescribeNoShrink = 0x1;

    UxScreenMode() { clear(); }

    // Every field but extra becomes 0.
    void clear();
    // Every field but extra.
    void assign(const UxScreenMode& other);

    void setMonitor(int index);
    pf::DWORD setResolution(int kind, int w, int h);
    void setScaling(int kind, pf::DWORD scalerValue);
    int resolutionKind() const;
    void reapplyResolution(const UxScreenMode& other);
    int scalingCode() const;
    // The viewport's screen-mode value in full screen or in a window.
    int rendererMode(bool fullscreen) const;
    // What the viewport's screen-mode switch reads of the record.
    ViewportScreenMode viewportScreenMode() const;
    // Whether full screen needs another resolution than the monitor's.
    bool needsModeChange(pf::LONG monitorWidth, pf::LONG monitorHeight) const;
    // The picture size inside a full-screen mode of another aspect than
    // the monitor's p1 x p2, for a screen of p3 x p4.
    void fitDisplay(pf::LONG p1, pf::LONG p2, pf::LONG p3, pf::LONG p4);
    void applyPreset(int code);

    // The text form: appended to text; read from a line, tag kept beside.
    void write(FCString& text) const;
    void read(const char* text, int readTag);

    // The help text, appended.
    void describe(FCString& text, pf::LONG viewWidth, pf::LONG monitorWidth, pf::LONG monitorHeight,
                  pf::DWORD options) const;

    bool isWindowBased() const { return (flags & kWindowBased) != 0; }
    bool keepsAspect() const { return (flags & kKeepAspect) != 0; }
    bool isValid() const { return (flags & kValid) != 0; }
    bool isSoftwareQuality() const { return (flags & kSoftwareQuality) != 0; }
    bool isSoftwareBalanced() const { return (flags & kSoftwareBalanced) != 0; }
    bool isSoftwareSpeed() const { return (flags & kSoftwareSpeed) != 0; }
    bool isGpuScaling() const { return (flags & kGpuScaling) != 0; }
    void setWindowBased(bool on) { setBit(kWindowBased, on); }
    void setKeepAspect(bool on) { setBit(kKeepAspect, on); }
    void setRectMapping(bool on) { setBit(kRectMapping, on); }
    void setPresetAspect(bool on) { setBit(kPresetAspect, on); }
    void setValid(bool on) { setBit(kValid, on); }
    int shaderScaler() const { return static_cast<int>((scaler >> 8) & 0xFF); }
    void setShaderScaler(int value) {
        scaler = (scaler & ~0xFF00u) | ((static_cast<pf::DWORD>(value) & 0xFF) << 8);
    }
    int filterIndex() const { return static_cast<int>(scaler & 0xF); }
    bool appliesIn(bool fullscreen) const { return (flags & (fullscreen ? kInFullScreen : kInWindow)) != 0; }

    int monitor = 0;
    int width = 0;
    int height = 0;
    int displayWidth = 0;
    int displayHeight = 0;
    pf::DWORD flags = 0;
    pf::DWORD scaler = 0;
    pf::DWORD extra = 0;
    int tag = 0;

private:
    void setBit(pf::DWORD bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    void appendScalerName(FCString& text, bool japanese) const;
    void describeEnglish(FCString& text, pf::LONG viewWidth, pf::LONG monitorWidth, pf::LONG monitorHeight,
                         pf::DWORD options) const;
    void describeJapanese(FCString& text, pf::LONG viewWidth, pf::LONG monitorWidth, pf::LONG monitorHeight,
                          pf::DWORD options) const;
};

// The manager window's name for a screen configuration (a "wincnf" entry of
// the placement file): the same record and text form.
using UxWindowConfig = UxScreenMode;

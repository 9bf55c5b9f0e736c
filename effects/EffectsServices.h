// EffectsServices: what effects/ needs from the adventure system above it,
// through one hook that adv/ installs at start-up: the system link, which
// answers for the UxAdvSystem the scheduler was created with (its skip
// block, whether it skips, its system flags, automatic message play, and
// through its virtual isValidLoadIndex, which system/'s PelorinSystem
// implements, whether a load of saved data is pending), the system's
// layer filters, which the layer-filter effect applies, its event
// clippers, which the background zoom moves along, the music's volume,
// which the music control reads and changes, its download manager, and its
// work picture and view rectangle, which the cursor-move layer drags; and
// through a second hook, which web/ installs, the download items that the
// download view shows.
//
// The scheduler asks on the render thread during its tick (under the
// viewport lock) and on the scenario thread, so the answers must be safe
// from both.
//
// Without the link, or for a null system, the quiet answers hold: nothing
// is skipping, no skip block is armed (its changes do nothing), no sound
// effect plays, every system flag is clear, automatic play is off, no load
// is pending and a filter changes nothing; the music's volume is neither
// read nor set; there is no download manager and every download item is
// idle; there is no work picture to drag; the system registers read 0 and
// there is no
// composite surface (the movie effects answer for the system registers and
// the composite surface, which the link gives with quiet defaults of its
// own), a CG picture has no animated mask (empty names), there are no
// event clippers and no sound is muted; no billboard is shown.
//
// A third hook, which widgets/ installs, is the screen recorder's
// compressor choice; without it the choice is cancelled (no AVI is
// written).
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

namespace platform {
struct AviCompression;
}

class FCRect;
class FCVSurface24;
class UxAdvSystem;
class UxDownloadManager;
class UxFilterParams;

class EffectsServices {
public:
    class SystemLink {
    public:
        virtual ~SystemLink() = default;
        // A skip block is armed (mode above 0); it is in its first phase
        // (mode 1); it has fired.
        virtual bool isValidSkipBlock(UxAdvSystem& system) = 0;
        virtual bool isFirstSkipBlock(UxAdvSystem& system) = 0;
        virtual bool isBlockSkip(UxAdvSystem& system) = 0;
        // Fires the armed block (true) or clears it; sets its mode.
        virtual void setSkipBlock(UxAdvSystem& system, bool fire) = 0;
        virtual void setSkipBlockMode(UxAdvSystem& system, int mode) = 0;
        // A skip mode bit is set or the skip block has fired.
        virtual bool isDoSkip(UxAdvSystem& system) = 0;
        // Bit index (0..31) of system register 23.
        virtual bool checkSystemFlag(UxAdvSystem& system, int index) = 0;
        virtual bool isAutoMessage(UxAdvSystem& system) = 0;
        virtual bool isValidLoadIndex(UxAdvSystem& system) = 0;
        // A skip mode bit is set (the player's skip or the voice
        // direction's), the skip block aside; false unless the system
        // answers.
        virtual bool isAllSkip(UxAdvSystem& /*system*/) { return false; }
        // Plays the sound that effect channel id holds at the volumes (256
        // full), waiting for its end unless async; nothing unless the
        // system answers.
        virtual void playEffectDirect(UxAdvSystem& /*system*/, int /*id*/, bool /*async*/, int /*left*/,
                                      int /*right*/) {}
        // System register `index` (the movie effects read the frame divisor
        // from register 24); 0 unless the system answers.
        virtual int sreg(UxAdvSystem& /*system*/, int /*index*/) { return 0; }
        // The composite surface that movies draw into (made on first use),
        // and the notice that it changed; none unless the system answers.
        virtual FCVSurface24* createCompositeSurface(UxAdvSystem& /*system*/) { return nullptr; }
        virtual void updateCompositeSurface(UxAdvSystem& /*system*/, bool /*changed*/) {}
        // The system's layerFilter: the filter the record describes applied
        // to its layer's pixels, and the area to redraw written into rect
        // when one is given (left empty when the layer has no pixels). A
        // link that has no filters keeps these quiet defaults.
        virtual void layerFilter(UxAdvSystem& /*system*/, UxFilterParams* /*params*/, FCRect* /*rect*/) {}
        // The record's layer index (its first field; -1 the background
        // surface).
        virtual int filterLayer(const UxFilterParams& /*params*/) { return -1; }
        // The names of a CG picture's animated mask: the delta animation
        // (the CG resource's base name with ".dlt") and the CG resource's
        // base name without extension; empty unless the system answers.
        virtual FCString createDltFilename(UxAdvSystem& /*system*/, int /*id*/);
        virtual FCString createCgResFilename(UxAdvSystem& /*system*/, int /*id*/);
        // Whether event clipper index (0..7) is set, or with −1 any of the
        // eight; and the clippers made to follow a rectangle of the zoomed
        // background (the zoom moves them along). No clippers unless the
        // system answers.
        virtual bool isEventClipper(UxAdvSystem& /*system*/, int /*index*/) { return false; }
        virtual void resizeClipper(UxAdvSystem& /*system*/, const FCRect& /*rect*/) {}
        // The system's mute of a kind of sound (16: sound effects), which
        // the fireworks' burst sounds obey; not muted unless the system
        // answers.
        virtual bool isMuteEffect(UxAdvSystem& /*system*/, int /*kind*/) { return false; }
        // The system's volumeMusicEx: the playing music at (left, right) over
        // time ms, remembered unless flags has kMusicNoRecord; and
        // getMusicVolume: the remembered volume written, true while music
        // plays. Quiet defaults: nothing set, nothing written, false.
        virtual void volumeMusicEx(UxAdvSystem& /*system*/, int /*left*/, int /*right*/, int /*time*/,
                                   pf::DWORD /*flags*/) {}
        virtual bool getMusicVolume(UxAdvSystem& /*system*/, int& /*left*/, int& /*right*/) { return false; }
        // The system's own download manager; none unless the system answers.
        virtual UxDownloadManager* downloadManager(UxAdvSystem& /*system*/) { return nullptr; }
        // The system's 24-bit work picture (none unless the system answers)
        // and whether it is prepared (not the 16 × 16 placeholder); its
        // view rectangle, the part of the work picture the view shows
        // (false, nothing written, without one); setClipRect sets the view
        // rectangle without drawing; clip shows a rectangle of the work
        // picture over time ms.
        virtual FCVSurface24* workPicture(UxAdvSystem& /*system*/) { return nullptr; }
        virtual bool isPrepareWork24(UxAdvSystem& /*system*/) { return false; }
        virtual bool getClipRect(UxAdvSystem& /*system*/, FCRect& /*rect*/) { return false; }
        virtual void setClipRect(UxAdvSystem& /*system*/, const FCRect& /*rect*/) {}
        virtual void clip(UxAdvSystem& /*system*/, int /*x*/, int /*y*/, int /*w*/, int /*h*/, pf::DWORD /*time*/,
                          int /*a*/, int /*b*/, bool /*c*/, int /*d*/) {}
        // The screen recorder's end picture: the picture file shown centred as
        // a billboard on the layer, faded in over time ms; false when it was
        // not shown. removeBillboardEx fades it out again.
        virtual bool billboard(UxAdvSystem& /*system*/, int /*layer*/, const char* /*path*/, pf::DWORD /*time*/) {
            return false;
        }
        virtual void removeBillboardEx(UxAdvSystem& /*system*/, int /*layer*/, pf::DWORD /*time*/) {}
    };

    // The download items of a download manager (web/'s), which the
    // download view shows: web/ installs the reader. Each call reads one
    // item (0..7) under the item's own lock.
    class DownloadReader {
    public:
        virtual ~DownloadReader() = default;
        // 0 idle, 1 downloading, 2 completing (the download is checked and
        // unpacked).
        virtual int getState(UxDownloadManager& manager, int item) = 0;
        // Bytes received so far and the content length (0 while unknown).
        virtual void getProgress(UxDownloadManager& manager, int item, unsigned& received, unsigned& length) = 0;
    };

    // The compressor choice of the screen recorder's AVI output, a dialog
    // owned by the window: true with the choice (its handler preset to the
    // uncompressed one, quality -1) filled in, false when the user
    // cancelled.
    using CompressorChooser = bool (*)(pf::HWND owner, platform::AviCompression& choice);

    // The flag of volumeMusicEx that leaves the music's remembered volume.
    static constexpr pf::DWORD kMusicNoRecord = 0x80;

    // Replaces the link and returns the one it replaced (null: none); null
    // takes it away.
    static SystemLink* installSystemLink(SystemLink* link);
    // The same for the download reader.
    static DownloadReader* installDownloadReader(DownloadReader* reader);
    // The same for the compressor choice.
    static CompressorChooser installCompressorChooser(CompressorChooser chooser);
    // The chooser's answer; false (cancelled) without one.
    static bool chooseCompressor(pf::HWND owner, platform::AviCompression& choice);

    // The link's answers for the system, or the quiet ones.
    static bool isValidSkipBlock(UxAdvSystem* system);
    static bool isFirstSkipBlock(UxAdvSystem* system);
    static bool isBlockSkip(UxAdvSystem* system);
    static void setSkipBlock(UxAdvSystem* system, bool fire);
    static void setSkipBlockMode(UxAdvSystem* system, int mode);
    static bool isDoSkip(UxAdvSystem* system);
    static bool checkSystemFlag(UxAdvSystem* system, int index);
    static bool isAutoMessage(UxAdvSystem* system);
    static bool isValidLoadIndex(UxAdvSystem* system);
    static bool isAllSkip(UxAdvSystem* system);
    static void playEffectDirect(UxAdvSystem* system, int id, bool async, int left, int right);
    static int sreg(UxAdvSystem* system, int index);
    static FCVSurface24* createCompositeSurface(UxAdvSystem* system);
    static void updateCompositeSurface(UxAdvSystem* system, bool changed);
    static void layerFilter(UxAdvSystem* system, UxFilterParams* params, FCRect* rect);
    static int filterLayer(const UxFilterParams& params);
    static FCString createDltFilename(UxAdvSystem* system, int id);
    static FCString createCgResFilename(UxAdvSystem* system, int id);
    static bool isEventClipper(UxAdvSystem* system, int index);
    static void resizeClipper(UxAdvSystem* system, const FCRect& rect);
    static bool isMuteEffect(UxAdvSystem* system, int kind);
    static void volumeMusicEx(UxAdvSystem* system, int left, int right, int time, pf::DWORD flags);
    static bool getMusicVolume(UxAdvSystem* system, int& left, int& right);
    static UxDownloadManager* downloadManager(UxAdvSystem* system);
    static FCVSurface24* workPicture(UxAdvSystem* system);
    static bool isPrepareWork24(UxAdvSystem* system);
    static bool getClipRect(UxAdvSystem* system, FCRect& rect);
    static void setClipRect(UxAdvSystem* system, const FCRect& rect);
    static void clip(UxAdvSystem* system, int x, int y, int w, int h, pf::DWORD time, int a, int b, bool c, int d);
    static bool billboard(UxAdvSystem* system, int layer, const char* path, pf::DWORD time);
    static void removeBillboardEx(UxAdvSystem* system, int layer, pf::DWORD time);
    // The reader's answers; without a reader or a manager an idle item
    // (state 0; nothing received of an unknown length).
    static int downloadState(UxDownloadManager* manager, int item);
    static void downloadProgress(UxDownloadManager* manager, int item, unsigned& received, unsigned& length);
};

// The movie commands: the video the host window plays over the game while
// the scenario waits, and the layer movies of the movie slots (entered,
// controlled clip by clip, left), with the composite picture a movie may
// be composed onto.
#include <algorithm>
#include <cstring>

#include "adv/UxAdvSystem.h"
#include "animation/UxRenderControlParam.h"
#include "animation/UxRenderMovie.h"
#include "effects/AsyncMovieShifter.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The id by which cmdPlayVideo asks whether the video command is disabled.
constexpr int kMoviePlayVideoId = 112;
// ENTERMOVIE's id; LEAVEMOVIE asks the disabling switch by it as well.
constexpr int kMovieEnterId = 113;
// ENTERMOVIE's composite mode flag, and the mask flag of a named picture.
constexpr pf::ULONG kMovieComposite = 0x2;
constexpr pf::ULONG kMovieCompositeMask = 0x100;
// createCompositeSurface's modes: a named picture, with or without its
// mask, and a plain one.
constexpr pf::ULONG kMovieCompositeNamed = 0x1;
// The named mode 0x1 joined with the mask flag 0x100 of the movie's own flags.
constexpr pf::ULONG kMovieCompositeNamedMask = 0x101;
constexpr pf::ULONG kMovieCompositePlain = 0x3;
// CTRLMOVIE: the switch waits for a pass end, a connection point or the
// loops' end with any of these bits.
constexpr pf::ULONG kMovieSwitchWaits = 0x103;
// The base level of CTRLMOVIE; the shifter's value adds its low 8 bits.
constexpr pf::DWORD kMovieControlLevel = 256;

// The variant sits in the upper bits of the command code.
int movieVariant(const CMD_DATA& record) { return static_cast<int>(record.code >> CMD_DATA::kVariantShift); }

// Scripts write the word NULL for a name that is not given; the whole text has to match, in
// capitals.
bool movieIsNull(const FCString& text) { return std::strcmp(text.getText(), "NULL") == 0; }

// A text of the control record; null (not given) when empty.
const char* movieTimeText(const FCString& text) { return text.getLength() != 0 ? text.getText() : nullptr; }

}  // namespace

// An empty name passes and a null one does not; any other has to pass isRelativeScriptFile.
// Callers for whom empty means something else test the length themselves.
bool PelorinSystem::isScriptFileNameSafe(const char* name) {
    return name != nullptr && (name[0] == '\0' || isRelativeScriptFile(name));
}

// Reads both record forms into the same variables, then plays a video by number, or by file when
// the number is negative.
void PelorinSystem::cmdPlayVideo(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    int number = 0;
    pf::ULONG picture = 0;
    pf::ULONG time = 0;
    int volume = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int layer = 0;
    FCString file;
    if (movieVariant(record) == 0) {
        const auto& i = record.ints;
        number = i[0];
        picture = static_cast<pf::ULONG>(i[1]);
        time = static_cast<pf::ULONG>(i[2]);
        volume = i[3];
        x = i[4];
        y = i[5];
        width = i[6];
        height = i[7];
        // The first form has no layer field: the layer is -1 when a picture is given and -2 when
        // it is 0.
        layer = i[1] != 0 ? -1 : -2;
        file = record.strings[0].getText();
    } else {
        const CommandFields f(record.strings[0], 10, ",", true);
        number = f.toInt(0);
        picture = f.toULong(1);
        time = f.toULong(2);
        volume = f.toInt(3);
        x = f.toInt(4);
        y = f.toInt(5);
        width = f.toInt(6);
        height = f.toInt(7);
        layer = cmdLid2lid(f.toInt(8));
        file = f.text(9).getText();
    }
    if (isSystemDisableCmd(kMoviePlayVideoId) || isValidLoadIndex() ||
        (number < 0 && !isScriptFileNameSafe(file.getText()))) {
        // When the video is not played, the callback is still made, with -1, so that this path
        // does not end silently while the scenario waits. The file name is checked only for a
        // negative number, as a numbered video does not use it.
        videoCallback(-1, picture, layer);
        return;
    }
    FCRect rectangle(x, y, x + width, y + height);
    // A width below 1 means no rectangle, and null is passed instead.
    const FCRect* area = width >= 1 ? &rectangle : nullptr;
    const bool release = checkSystemFlag(0);
    if (number < 0)
        playVideo(file.getText(), picture, time, volume, release, area, layer);
    else
        playVideo(number, picture, time, volume, release, area, layer, nullptr);
}

// Gathers the movie's parameters from three record forms, checks the names, settles the size and
// the composite picture, and only then enters the movie. Each early return leaves before
// enterMovie, so no movie starts.
void PelorinSystem::cmdEnterMovie(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    if (isSystemDisableCmd(kMovieEnterId)) return;
    const int variant = movieVariant(record);
    MOVIE_PARAMS_ params;
    FCString name;       // the file, or the extension of the numbered file
    FCString composite;  // the composite picture's name; empty for none
    if (variant == 0) {
        const auto& i = record.ints;
        params.slot = 0;
        params.movieId = i[0];
        params.effectId = i[1];
        params.layer = cmdLid2lid(i[2]);
        params.flags = i[3] != 0 ? 1 : 0;
        for (int k = 0; k < 4; ++k) params.values[k] = i[4 + k];
        name = record.strings[0].getText();
    } else {
        const CommandFields f(record.strings[0], variant >= 2 ? 11 : 10);
        params.slot = f.toInt(0);
        params.movieId = f.toInt(1);
        params.effectId = f.toInt(2);
        params.layer = cmdLid2lid(f.toInt(3));
        // Before variant 2 the field is a plain switch reduced to 0 or 1, so the composite and
        // mask flags can only come from variant 2 on.
        params.flags = variant >= 2 ? f.toULong(4) : (f.toInt(4) != 0 ? 1u : 0u);
        for (int k = 0; k < 4; ++k) params.values[k] = f.toInt(5 + k);
        name = f.text(9).getText();
        if (variant >= 2 && !movieIsNull(f.text(10))) composite = f.text(10).getText();
    }
    const bool byFile = params.movieId < 0;
    // For a numbered movie the name is just an extension, and NULL means none. With a negative id
    // the name is the file itself and is left as written.
    if (!byFile && movieIsNull(name)) name = "";
    if (byFile ? !isScriptFileNameSafe(name.getText())
               : name.getLength() != 0 && !isScriptFileNameSafe(name.getText()))
        return;
    if (composite.getLength() != 0 && !isScriptFileNameSafe(composite.getText())) return;

    // References into params, so that the sizes settled below also reach enterMovie.
    int& width = params.values[2];
    int& height = params.values[3];
    // A negative width with a named composite picture asks for the movie's own size. Height is
    // replaced as well, whatever was given.
    if (width < 0 && composite.getLength() != 0) {
        FCString movieFile;
        if (byFile)
            movieFile = name.getText();
        else
            createMovieFilename(movieFile, params.movieId, name.getLength() != 0 ? name.getText() : nullptr);
        // A movie whose size cannot be measured makes no composite picture.
        UxRenderMovie probe;
        if (probe.openGraph(movieFile.getText()) != 0) return;
        width = probe.getFrameWidth();
        height = probe.getFrameHeight();
        probe.close();
    }
    if ((params.flags & kMovieComposite) != 0) {
        if (composite.getLength() == 0) {
            FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
            // With a plain composite picture a size of 0 means the client area's, or stays 0 when
            // there is no viewport.
            if (width == 0) width = viewport != nullptr ? viewport->getClientWidth() : 0;
            if (height == 0) height = viewport != nullptr ? viewport->getClientHeight() : 0;
        }
        if (isPrepareWork24()) {
            // The previous composite surface goes before the new one is made.
            destroyCompositeSurface();
            const pf::ULONG mode = composite.getLength() == 0 ? kMovieCompositePlain
                                   : (params.flags & kMovieCompositeMask) != 0 ? kMovieCompositeNamedMask
                                                                                 : kMovieCompositeNamed;
            createCompositeSurface(composite.getLength() != 0 ? composite.getText() : nullptr, params.values[0],
                                   params.values[1], width, height, mode);
            // The position has been handed to the composite surface, so the movie itself starts at
            // its corner. With 40, 30 the surface gets 40, 30 and the movie 0, 0; keeping the
            // values would apply the offset twice.
            params.values[0] = 0;
            params.values[1] = 0;
        }
    }
    params.effectLeft = kMaxVolume;
    params.effectRight = kMaxVolume;
    params.effectIndex = 1;
    if (byFile)
        params.file = name.getText();
    else
        params.ext = name.getText();
    enterMovie(params);
}

void PelorinSystem::cmdLeaveMovie(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    if (isSystemDisableCmd(kMovieEnterId)) return;
    int slot = 0;
    pf::DWORD flags = 0;
    int fade = 0;
    if (movieVariant(record) == 0) {
        flags = record.ints[0] != 0 ? 1 : 0;
        fade = record.ints[1];
    } else {
        const CommandFields f(record.strings[0], 3);
        slot = f.toInt(0);
        flags = f.toULong(1);
        fade = f.toInt(2);
    }
    // Both forms end here; instant mode adds the immediate flag and keeps the others, and the
    // first form addresses slot 0.
    leaveMovie(slot, leaveMovieFlags(flags, isInstant()), fade);
}

pf::DWORD PelorinSystem::leaveMovieFlags(pf::DWORD flags, bool instant) {
    return instant ? flags | kMovieImmediate : flags;
}

// Sends one control record to a movie slot: a pause or resume alone, or a clip with its range,
// loops, name and connection points.
void PelorinSystem::cmdCtrlMovie(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    const bool listed = movieVariant(record) >= 1;
    const CommandFields f(record.strings[0], listed ? 9 : 8, ",", true, " \t");
    const int slot = f.toInt(0);
    const pf::ULONG flags = f.toULong(1);
    UxRenderControlParam clip;
    clip.reset();
    // Pause and resume stand alone: the remaining fields are not read, and pause wins when both
    // bits are set.
    for (const pf::ULONG alone : {UxRenderControlParam::kPauseCommand, UxRenderControlParam::kResumeCommand}) {
        if ((flags & alone) != 0) {
            clip.setFlags(alone);
            asyncSubsystem().controlMovie(slot, clip, true, 0);
            return;
        }
    }
    clip.setFlags(flags & 0xFFFF);
    clip.setRange(movieTimeText(f.text(2)), movieTimeText(f.text(3)), movieTimeText(f.text(4)),
                  movieTimeText(f.text(5)));
    clip.setLoopCount(f.toInt(6));
    // The name gets the full flags, whereas the clip's own flags were cut to the low 16 bits
    // above.
    clip.setName(movieTimeText(f.text(7)), flags);
    if (listed) {
        const int asked = f.toInt(8);
        // Counted texts beyond what the list holds are not read.
        const int most = asked > 0 ? std::min(asked, kMovieControlListLimit) : 0;
        if (most > 0) {
            // The field starts with the count itself, so one piece more is split and reading
            // begins at 1. For "2;a;b" the limit is 2, the three pieces are 2, a and b, and a and
            // b are added.
            const CommandFields pieces(f.text(8), most + 1, ";", true, " \t");
            for (int k = 1; k < pieces.filled(); ++k) clip.addConnectPoint(pieces.text(k).getText(), false);
        }
    }
    pf::DWORD level = kMovieControlLevel;
    AsyncMovieShifter shifter;
    if (asyncSubsystem().getMovieShifter(slot, shifter) && shifter.isValid()) {
        FCString text(shifter.m_register.getText());
        const int value = liteStr2Value(text, holder);
        // Negative values count as 0 and higher ones keep their low 8 bits, so the level stays
        // between 256 and 511: 100 gives 356, and 300 leaves 44 and gives 300.
        level += static_cast<pf::DWORD>(value < 0 ? 0 : value) & 0xFF;
    }
    // The third argument is true only when none of the waiting bits is set; flags of 0x2 make it
    // false.
    asyncSubsystem().controlMovie(slot, clip, (flags & kMovieSwitchWaits) == 0, level);
}

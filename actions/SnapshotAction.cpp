/*
 * Takes pictures of the game's screen into files and lets the user edit how that is done.
 * runAction158 chooses by p0 between a quick shot, the settings and a full shot; for the settings,
 * p1 decides between the dialog and a plain load. The settings travel as one comma-separated text:
 * snapShowText spreads it over the dialog, snapComposeText builds it again on OK, and ssPrepare
 * hands it to the system. Both kinds of shot read the system's prepared settings and write through
 * snapWrite. Values the dialog has no item for wait in snapKept in between.
 */
#include "actions/SnapshotAction.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "adv/save/SnapShotParams.h"
#include "effects/TmAsyncTransform.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Choosers.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/kernel/TimeZone.h"
#include "platform/system/ShellExecute.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSnapshotSettings.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"
#include "widgets/UxMessageDialog.h"

namespace {

using Snap = PelorinSnapshotSettings;
// Returned in every case, also after a cancelled dialog or a failed shot.
constexpr int kSnapDone = PelorinSystem::kActionNothing2;

// The modes of p0.
constexpr int kSnapQuick = 0;
constexpr int kSnapSettings = 1;
constexpr int kSnapShot = 2;

// The user setting and the settings text's form.
constexpr char kSnapUserSetting[] = "snapshot";
// A text starting with this field has the long form, with the kind of folder and the sub-folder. A
// text without it starts with the width, and a width composed here is at least 0, so the two forms
// can't be confused.
constexpr char kSnapFormTag[] = "-2";
constexpr int kSnapFormTagValue = -2;
// The long form, from 0 to 17: tag, kind, width, height, colour, keep aspect, no message, format,
// sub-folder, folder, pattern, cover, five flight values, shutter.
constexpr int kSnapTextFields = 18;

// Template 219 and its items.
constexpr int kSnapTemplate = 219;
constexpr int kSnapNote = 1001;
// This id and the three after it are the folder radios and have to stay consecutive: the kind is
// the id less 1021 plus 1, so 1022 is kind 2.
constexpr int kSnapMyPictures = 1021;
constexpr int kSnapPictures = 1022;
constexpr int kSnapSaveData = 1023;
constexpr int kSnapOwnFolder = 1024;
constexpr int kSnapFolder = 1091;
constexpr int kSnapBrowse = 1103;
constexpr int kSnapWidth = 1092;
constexpr int kSnapHeight = 1093;
constexpr int kSnapColour = 1094;
constexpr int kSnapColourPick = 1104;
constexpr int kSnapDestination = 1095;
constexpr int kSnapOpen = 1105;
constexpr int kSnapNoMessage = 1113;
constexpr int kSnapKeepAspect = 1114;
// The message area's text size in points.
constexpr int kSnapNotePoints = 10;
// The largest size is twice the game window's.
constexpr int kSnapSizeFactor = 2;
// The help file in the game's data folder.
constexpr char kSnapHelpFile[] = "c\\help.snapshot";

constexpr char kSnapCaption[] = "\x83\x58\x83\x69\x83\x62\x83\x76\x83\x56\x83\x87\x83\x62\x83\x67\x82\xCC\x90\xDD\x92\xE8";
constexpr char kSnapNegative[] = "\x95\x89\x82\xCC\x92\x6C\x82\xCD\x90\xDD\x92\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
constexpr char kSnapTooLarge[] = "\x82\x51\x94\x7B\x82\xF0\x92\xB4\x82\xA6\x82\xE9\x91\xE5\x82\xAB\x82\xB3\x82\xCD\x90\xDD\x92\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42\x82\x51\x94\x7B\x82\xC5\x83\x4E\x83\x8A\x83\x62\x83\x76\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81\x42";
constexpr char kSnapBrowseTitle[] = "\x83\x58\x83\x69\x83\x62\x83\x76\x83\x56\x83\x87\x83\x62\x83\x67\x82\xF0\x95\xDB\x91\xB6\x82\xB7\x82\xE9\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xCC\x8E\x77\x92\xE8";
constexpr char kSnapColourTitle[] = "\x97\x5D\x94\x92\x90\x46\x82\xCC\x90\xDD\x92\xE8";
// The %1 is filled in by snapReplace. The literal is split before 0xC00000 because a hex escape
// takes in every hex digit that follows; unsplit, the 0 would become part of the escape before it.
constexpr char kSnapNotFound[] = "\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\n\x81\x79" "0xC00000\x81\x7A%1\x81\x79-1\x81\x7A";
constexpr char kSnapNoDestination[] = "\x95\xDB\x91\xB6\x90\xE6\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
constexpr char kSnapNoOwnFolder[] = "\x94\x43\x88\xD3\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xAA\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42\x81\x79" "0xC00000\x81\x7A\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x79-1\x81\x7A\x81\x42";
constexpr char kSnapRootFolder[] = "\x83\x8B\x81\x5B\x83\x67\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xC5\x82\xB7\x81\x42\x81\x79" "0xC00000\x81\x7A\x83\x8B\x81\x5B\x83\x67\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xCC\x8E\x77\x92\xE8\x82\xCD\x90\x84\x8F\xA7\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x79-1\x81\x7A\x81\x42";
constexpr char kSnapMissingFolder[] =
    "\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x94\x43\x88\xD3\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\x83\x58\x83\x69\x83\x62\x83\x76\x83\x56\x83\x87\x83\x62\x83\x67\x8E\xE6\x93\xBE\x8E\x9E\x82\xC9\x8D\xEC\x90\xAC\x82\xAA\x8E\x8E\x82\xDD\x82\xE7\x82\xEA\x82\xDC\x82\xB7\x81\x42";

struct SnapHelp {
    // The range is inclusive at both ends, so the width and height items 1092 and 1093 share one
    // text.
    int first;
    int last;
    const char* text;
};
// Searched from the top by the dialog's help message, which shows the first entry whose range
// holds the item.
constexpr SnapHelp kSnapHelps[] = {
    {1021, 1021, "\x95\xDB\x91\xB6\x90\xE6\x82\xC9\x83\x7D\x83\x43\x83\x73\x83\x4E\x83\x60\x83\x83\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x83\x41\x83\x93\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5B\x83\x8B\x82\xCC\x91\xCE\x8F\xDB\x8A\x4F\x82\xC5\x82\xB7"},
    {1022, 1022, "\x95\xDB\x91\xB6\x90\xE6\x82\xC9\x83\x70\x83\x75\x83\x8A\x83\x62\x83\x4E\x82\xCC\x83\x73\x83\x4E\x83\x60\x83\x83\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x83\x41\x83\x93\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5B\x83\x8B\x82\xCC\x91\xCE\x8F\xDB\x8A\x4F\x82\xC5\x82\xB7"},
    {1023, 1023, "\x95\xDB\x91\xB6\x90\xE6\x82\xC9\x83\x51\x81\x5B\x83\x80\x82\xCC\x83\x5A\x81\x5B\x83\x75\x83\x66\x81\x5B\x83\x5E\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x83\x41\x83\x93\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5B\x83\x8B\x8E\x9E\x82\xC9\x8D\xED\x8F\x9C\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xAA\x89\xC2\x94\x5C\x82\xC5\x82\xB7"},
    {1024, 1024, "\x95\xDB\x91\xB6\x90\xE6\x82\xF0\x94\x43\x88\xD3\x82\xC9\x91\x49\x82\xD7\x82\xDC\x82\xB7\x81\x42\x81\x79" "0xC00000\x81\x7A\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x8C\xA0\x8C\xC0\x82\xAA\x82\xA0\x82\xE9\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC8\x82\xAF\x82\xEA\x82\xCE\x82\xC8\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x79-1\x81\x7A\x81\x42\x83\x5A\x81\x5B\x83\x75\x83\x74\x83\x48\x83\x8B\x83\x5F\x93\xE0\x88\xC8\x8A\x4F\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xBD\x8F\xEA\x8D\x87\x81\x41\x83\x41\x83\x93\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5B\x83\x8B\x82\xCC\x91\xCE\x8F\xDB\x8A\x4F\x82\xC5\x82\xB7\x81\x42"},
    {1091, 1091, "\x95\xDB\x91\xB6\x90\xE6\x82\xF0\x94\x43\x88\xD3\x82\xC9\x91\x49\x82\xD7\x82\xDC\x82\xB7\x81\x42\x81\x79" "0xC00000\x81\x7A\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x8C\xA0\x8C\xC0\x82\xAA\x82\xA0\x82\xE9\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC8\x82\xAF\x82\xEA\x82\xCE\x82\xC8\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x79-1\x81\x7A\x81\x42\x83\x5A\x81\x5B\x83\x75\x83\x74\x83\x48\x83\x8B\x83\x5F\x93\xE0\x88\xC8\x8A\x4F\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xBD\x8F\xEA\x8D\x87\x81\x41\x83\x41\x83\x93\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5B\x83\x8B\x82\xCC\x91\xCE\x8F\xDB\x8A\x4F\x82\xC5\x82\xB7\x81\x42"},
    {1103, 1103, "\x95\xDB\x91\xB6\x90\xE6\x82\xF0\x94\x43\x88\xD3\x82\xC9\x91\x49\x82\xD7\x82\xDC\x82\xB7\x81\x42\x81\x79" "0xC00000\x81\x7A\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x8C\xA0\x8C\xC0\x82\xAA\x82\xA0\x82\xE9\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC8\x82\xAF\x82\xEA\x82\xCE\x82\xC8\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x79-1\x81\x7A\x81\x42\x83\x5A\x81\x5B\x83\x75\x83\x74\x83\x48\x83\x8B\x83\x5F\x93\xE0\x88\xC8\x8A\x4F\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xBD\x8F\xEA\x8D\x87\x81\x41\x83\x41\x83\x93\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5B\x83\x8B\x82\xCC\x91\xCE\x8F\xDB\x8A\x4F\x82\xC5\x82\xB7\x81\x42"},
    {1092, 1093, "\x83\x58\x83\x69\x83\x62\x83\x76\x83\x56\x83\x87\x83\x62\x83\x67\x82\xCC\x83\x54\x83\x43\x83\x59\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42" "0\x82\xAA\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xE9\x82\xC6\x83\x51\x81\x5B\x83\x80\x89\xE6\x96\xCA\x83\x54\x83\x43\x83\x59\x82\xAA\x8E\x67\x82\xED\x82\xEA\x82\xDC\x82\xB7\x81\x42"},
    {1094, 1094, "\x83\x41\x83\x58\x83\x79\x83\x4E\x83\x67\x94\xE4\x82\xF0\x88\xDB\x8E\x9D\x82\xB5\x82\xBD\x8F\xEA\x8D\x87\x81\x41\x89\xE6\x96\xCA\x82\xC6\x83\x54\x83\x43\x83\x59\x8E\x77\x92\xE8\x82\xCC\x83\x41\x83\x58\x83\x79\x83\x4E\x83\x67\x94\xE4\x82\xAA\x88\xD9\x82\xC8\x82\xE9\x8F\xEA\x8D\x87\x81\x41\x97\x5D\x94\x92\x82\xF0\x93\x68\x82\xE8\x82\xC2\x82\xD4\x82\xB7\x90\x46\x82\xF0" "16\x90\x69\x90\x94\x82\xCC RRGGBB \x8C\x60\x8E\xAE\x82\xC5\x8E\x77\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42"},
    {1095, 1095, "\x8E\xC0\x8D\xDB\x82\xC9\x8A\x69\x94\x5B\x82\xB7\x82\xE9\x83\x74\x83\x48\x83\x8B\x83\x5F\x96\xBC\x82\xAA\x95\x5C\x8E\xA6\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81\x42\x81\x75\x8A\x4A\x82\xAD\x81\x76\x82\xC5\x82\xBB\x82\xCC\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xAA\x82\xA0\x82\xEA\x82\xCE\x83\x47\x83\x4E\x83\x58\x83\x76\x83\x8D\x81\x5B\x83\x89\x81\x5B\x82\xC5\x8A\x4A\x82\xAB\x82\xDC\x82\xB7"},
    {1105, 1105, "\x8E\xC0\x8D\xDB\x82\xC9\x8A\x69\x94\x5B\x82\xB7\x82\xE9\x83\x74\x83\x48\x83\x8B\x83\x5F\x96\xBC\x82\xAA\x95\x5C\x8E\xA6\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81\x42\x81\x75\x8A\x4A\x82\xAD\x81\x76\x82\xC5\x82\xBB\x82\xCC\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xAA\x82\xA0\x82\xEA\x82\xCE\x83\x47\x83\x4E\x83\x58\x83\x76\x83\x8D\x81\x5B\x83\x89\x81\x5B\x82\xC5\x8A\x4A\x82\xAB\x82\xDC\x82\xB7"},
    {1113, 1113, "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xF0\x8F\xC1\x8B\x8E\x82\xB5\x82\xBD\x83\x58\x83\x69\x83\x62\x83\x76\x83\x56\x83\x87\x83\x62\x83\x67\x82\xF0\x8D\xEC\x90\xAC\x82\xB5\x82\xDC\x82\xB7"},
    {1114, 1114, "\x83\x58\x83\x69\x83\x62\x83\x76\x83\x56\x83\x87\x83\x62\x83\x67\x89\xE6\x91\x9C\x82\xCC\x83\x41\x83\x58\x83\x79\x83\x4E\x83\x67\x94\xE4\x82\xF0\x88\xDB\x8E\x9D\x82\xB5\x82\xDC\x82\xB7\x81\x42\n\x8E\x77\x92\xE8\x83\x54\x83\x43\x83\x59\x82\xAA\x83\x41\x83\x58\x83\x79\x83\x4E\x83\x67\x94\xE4\x82\xC6\x88\xD9\x82\xC8\x82\xE9\x8F\xEA\x8D\x87\x81\x41\x92\xB7\x95\xD3\x82\xCD\x92\x5A\x95\xD3\x82\xF0\x8C\xB3\x82\xC9\x8C\x88\x92\xE8\x82\xB3\x82\xEA\x81\x41\x97\x5D\x94\x92\x82\xCD\x81\x41\x97\x5D\x94\x92\x90\x46\x82\xC5\x93\x68\x82\xE8\x82\xC2\x82\xD4\x82\xB3\x82\xEA\x82\xDC\x82\xB7"},
};

// The failure texts of the write check's codes; any other code the last.
struct SnapFailure {
    int code;
    const char* text;
    // True puts the folder and the file name in place of %1, false the folder alone.
    bool withFile;
};
constexpr SnapFailure kSnapFailures[] = {
    {Snap::kWriteNotPrepared, "\x83\x58\x83\x4E\x83\x8A\x81\x5B\x83\x93\x83\x56\x83\x87\x83\x62\x83\x67\x82\xCC\x8F\x80\x94\xF5\x82\xAA\x8D\x73\x82\xED\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42", false},
    {Snap::kWriteFolderDenied, "\x83\x41\x83\x4E\x83\x5A\x83\x58\x8C\xA0\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n\x81\x79" "0xC00000\x81\x7A%1\x81\x79-1\x81\x7A", false},
    {Snap::kWriteLowSpace, "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xCC\x8B\xF3\x82\xAB\x97\x65\x97\xCA\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\n%1", false},
    {Snap::kWriteFileDenied, "\x83\x41\x83\x4E\x83\x5A\x83\x58\x8C\xA0\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n\x81\x79" "0xC00000\x81\x7A%1\x81\x79-1\x81\x7A", true},
    {Snap::kWriteFileFailed, "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42\n%1", true},
    {Snap::kWriteFolderFailed, "\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xAA\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42\n%1", false},
};
constexpr char kSnapUnknownFailure[] = "\x96\xA2\x92\x6D\x82\xCC\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7 \x81\x79" "0xC00000\x81\x7A%1\x81\x79-1\x81\x7A";

// The shot: the layer bound of bounds 0, 1 and 2, the flags of a shot
// (1037; 1033 for the screen as shown) and of a quick shot (9), the keep
// aspect and PNG bits.
constexpr int kSnapBoundLayers[] = {203, 131, 0};
constexpr int kSnapShownBound = 2;
// 1037 is 1024 + 8 + 4 + 1, and 1033 is the same without the 4; the quick shot's 9 keeps just the
// 8 and the 1. The aspect and format bits are added in snapFormatFlags.
constexpr std::uint32_t kSnapShotFlags = 1037;
constexpr std::uint32_t kSnapShownFlags = 1033;
constexpr std::uint32_t kSnapQuickFlags = 9;
// The shutter's volume, the channel whose end is waited for.
constexpr int kSnapShutterVolume = 256;
constexpr int kSnapShutterChannel = 2;
// The fly-away: the cover's flags, its transform and fade slot, the
// default width, the fade-out time.
constexpr int kSnapCoverFlags = 8;
constexpr int kSnapFlightSlot = 0;
// Used when the settings give no width above 0; the height then follows the window's proportions.
constexpr int kSnapFlightWidth = 120;
constexpr pf::DWORD kSnapFlightFade = 250;
// The quick shot's indicator: billboard 204, a green square.
constexpr int kSnapIndicatorLayer = 204;
constexpr pf::ULONG kSnapIndicatorColour = 0x00FF00;
constexpr int kSnapIndicatorPlace = 32;
constexpr int kSnapIndicatorSize = 48;
constexpr int kSnapIndicatorKind = 1;
constexpr int kSnapIndicatorLevel = 16;
constexpr pf::ULONG kSnapIndicatorRemoveTime = 300;

// The dialog's record, and what the dialog keeps of the text and writes
// back unchanged: the sub-folder, the format, the pattern, the cover and
// the shutter.
struct SnapRecord {
    // Has to be set before the dialog runs, as its first message already loads the settings
    // through it.
    PelorinSystem* system = nullptr;
    // Goes in as the game's proposal and, once OK is accepted, comes out as the text of the user's
    // choices. Cancelling leaves the proposal in it.
    FCString text;
};
struct SnapKept {
    FCString subFolder;
    int format = 0;
    FCString pattern;
    // -1 means no cover layer, and then no fly-away after a shot.
    int cover = -1;
    // Fields 12 to 16 of the long form, carried through in their order.
    int flight[5] = {};
    // Below 0 no shutter sound is played.
    int shutter = -1;
};
// Filled by snapShowText and read by the other dialog helpers. There is one per thread, not one
// per dialog, so a second settings dialog opened on the same thread would overwrite the first
// one's values.
thread_local SnapKept snapKept;

// Replaces the first %1 only and returns a text without one unchanged. The inserted value is not
// searched again, so a folder with %1 in its name comes out as it is.
std::string snapReplace(const char* text, const std::string& value) {
    std::string out = text;
    const std::size_t at = out.find("%1");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

// The message area shows one text at a time, so where several notes are possible the last call
// decides what the user reads.
void snapNote(pf::HWND dialog, const char* text) { setDialogItemText(dialog, kSnapNote, text, true); }

bool snapChecked(pf::HWND dialog, int item) { return pf::IsDlgButtonChecked(dialog, item) == pf::BST_CHECKED; }

// The kind the radios choose; 0 with none.
int snapKind(pf::HWND dialog) {
    // Walks the radios in the order of their ids and stops at the first checked one; with 1023
    // checked it returns 3.
    for (int kind = 1; kind <= Snap::kFolderGiven; ++kind)
        if (snapChecked(dialog, kSnapMyPictures + kind - 1)) return kind;
    return 0;
}

void snapEnableOwnFolder(pf::HWND dialog, bool on) {
    for (int item : {kSnapFolder, kSnapBrowse}) pf::EnableWindow(pf::GetDlgItem(dialog, item), on ? pf::TRUE : pf::FALSE);
}

// The root of a drive ("C:\") or of a share ("\\server\share\").
bool snapIsRoot(const std::string& folder) {
    // Works on a copy without trailing backslashes, so "C:\" and "C:" are treated alike.
    std::string path = folder;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // Two characters ending in a colon can only be a bare drive; "C:\shots" is longer and goes on.
    if (path.size() == 2 && path[1] == ':') return true;
    // Searching backwards from position 0 tests just the start of the path, so this asks whether
    // it begins with two backslashes.
    if (path.rfind("\\\\", 0) != 0) return false;
    const std::size_t server = path.find('\\', 2);
    // A share's root has one separator after the server name. "\\server\share" has it at 8 and
    // none later, so it is a root; "\\server\share\pics" has another and is not; "\\server" alone
    // has none and is not either.
    return server != std::string::npos && path.find('\\', server + 1) == std::string::npos;
}

// The size edit clamped to 0 .. twice the window's side, with its note.
void snapClampSize(pf::HWND dialog, int item, int side) {
    const int value = FCDialog::getItemText(dialog, item).toInt();
    const int limit = side * kSnapSizeFactor;
    // With a window side of 800 the limit is 1600: 2000 becomes 1600, -5 becomes 0, each with its
    // own note, and 1600 itself passes.
    const char* note = value < 0 ? kSnapNegative : value > limit ? kSnapTooLarge : nullptr;
    // A value in range leaves the edit alone, so typing is not disturbed. It also ends the matter
    // should setting the clamped text report another update.
    if (note == nullptr) return;
    FCDialog::setItemText(dialog, item, std::to_string(std::clamp(value, 0, limit)).c_str(), 0);
    snapNote(dialog, note);
}

int snapSize(pf::HWND dialog, int item, int side) {
    // Clamps once more when the text is composed, without a note, so that a size which came from
    // the stored text and was not edited is held to the same limits.
    return std::clamp(FCDialog::getItemText(dialog, item).toInt(), 0, side * kSnapSizeFactor);
}

// The fields of a settings text into the dialog's items and snapKept.
void snapShowText(pf::HWND dialog, PelorinSystem& s, const FCString& text) {
    FCString source(text.getText());
    FCString fields[kSnapTextFields];
    // Empty fields are kept so that the later ones hold their positions: an empty folder in field
    // 9 must not move the pattern out of field 10.
    source.split(fields, kSnapTextFields, ",", FCString::kSplitKeepEmpty | FCString::kSplitCursorToStart, " \t");
    // Starts from the defaults, so nothing of an earlier dialog survives when this text lacks a
    // field.
    snapKept = SnapKept();
    const bool current = fields[0].toInt() == kSnapFormTagValue;
    // The long form has two fields in front of the size, so width, height, colour and the two
    // switches are read from 2 onwards there and from 0 in the short form.
    const int base = current ? 2 : 0;
    // The short form names no kind, so its folder is taken as given.
    int kind = Snap::kFolderAsGiven;
    FCString folder;
    if (current) {
        kind = fields[1].toInt();
        snapKept.subFolder = fields[8].getText();
        snapKept.format = fields[7].toInt();
        folder = fields[9].getText();
        snapKept.pattern = fields[10].getText();
        // An empty field leaves the default of -1, no cover, instead of being read as a number.
        // The shutter is treated the same way.
        if (!fields[11].isEmpty()) snapKept.cover = fields[11].toInt();
        for (int i = 0; i < 5; ++i) snapKept.flight[i] = fields[12 + i].toInt();
        if (!fields[17].isEmpty()) snapKept.shutter = fields[17].toInt();
    } else {
        // Short form: the five common values fill fields 0 to 4, then come format, folder and
        // pattern. Sub-folder, cover, flight and shutter stay at their defaults.
        snapKept.format = fields[5].toInt();
        folder = fields[6].getText();
        snapKept.pattern = fields[7].getText();
    }
    // The kinds with a fixed place check their own radio and lock the folder edit. A kind matching
    // neither branch checks no radio, and OK is then refused until the user chooses one.
    if (kind >= Snap::kFolderMyPictures && kind <= Snap::kFolderUserData) {
        pf::CheckDlgButton(dialog, kSnapMyPictures + kind - 1, pf::BST_CHECKED);
        snapEnableOwnFolder(dialog, false);
    } else if (kind == Snap::kFolderAsGiven || kind == Snap::kFolderGiven) {
        // Both kinds that carry their own folder share this radio, so a folder taken as given is
        // saved as kFolderGiven after OK.
        pf::CheckDlgButton(dialog, kSnapOwnFolder, pf::BST_CHECKED);
        FCDialog::setItemText(dialog, kSnapFolder, folder.getText(), 0);
    }
    FCDialog* box = FCDialog::of(dialog);
    // Has to wait until radio and folder edit are set, because the destination is worked out from
    // those items.
    if (box != nullptr) PelorinSystem::Action158_SetDestFolder(*box, snapKept.subFolder, &s);
    // Sent through a number and back, so what the edit shows is the value as read, not the raw
    // field.
    FCDialog::setItemText(dialog, kSnapWidth, std::to_string(fields[base].toInt()).c_str(), 0);
    FCDialog::setItemText(dialog, kSnapHeight, std::to_string(fields[base + 1].toInt()).c_str(), 0);
    FCString colour;
    // The text stores the colour as a plain number, while the edit shows it as RRGGBB;
    // snapComposeText turns it back.
    PelorinSystem::colorref2rrggbb(static_cast<std::uint32_t>(fields[base + 2].toULong()), colour);
    FCDialog::setItemText(dialog, kSnapColour, colour.getText(), 0);
    pf::CheckDlgButton(dialog, kSnapKeepAspect, fields[base + 3].toInt() != 0 ? pf::BST_CHECKED : pf::BST_UNCHECKED);
    pf::CheckDlgButton(dialog, kSnapNoMessage, fields[base + 4].toInt() != 0 ? pf::BST_CHECKED : pf::BST_UNCHECKED);
}

// The settings text of the dialog's choices; false, with the note, when no
// destination is chosen.
bool snapComposeText(pf::HWND dialog, PelorinSystem& s, FCString& out) {
    const int kind = snapKind(dialog);
    FCString folder = FCDialog::getItemText(dialog, kSnapFolder);
    // An own folder needs a name; the other kinds pass with an empty edit. out is left untouched
    // on this way out.
    if (kind == 0 || (kind == Snap::kFolderGiven && folder.isEmpty())) {
        snapNote(dialog, kSnapNoDestination);
        return false;
    }
    // The folder is kept with a trailing backslash: "D:\shots" becomes "D:\shots\". The last
    // character can be read because an empty folder was refused above.
    if (kind == Snap::kFolderGiven && folder.getText()[folder.getLength() - 1] != '\\') folder.append("\\");
    std::uint32_t colour = 0;
    PelorinSystem::rrggbb2colorref(FCDialog::getItemText(dialog, kSnapColour), colour);
    const auto number = [](long long value) { return std::to_string(value); };
    // The order has to match the field numbers in snapShowText. Kind 2, 640 by 480, colour 0 and
    // aspect kept with messages on gives "-2,2,640,480,0,1,0," and then the format. A field added
    // here needs its number there and a larger kSnapTextFields.
    std::string text = std::string(kSnapFormTag) + "," + number(kind) + "," +
                       number(snapSize(dialog, kSnapWidth, s.viewWidth())) + "," +
                       number(snapSize(dialog, kSnapHeight, s.viewHeight())) + "," + number(colour) + "," +
                       number(snapChecked(dialog, kSnapKeepAspect) ? 1 : 0) + "," +
                       number(snapChecked(dialog, kSnapNoMessage) ? 1 : 0) + "," + number(snapKept.format) + "," +
                       snapKept.subFolder.getText() + "," + folder.getText() + "," + snapKept.pattern.getText() + "," +
                       number(snapKept.cover);
    for (int value : snapKept.flight) text += "," + number(value);
    text += "," + number(snapKept.shutter);
    out = text.c_str();
    return true;
}

void snapBrowse(pf::HWND dialog, PelorinSystem& s) {
    pf::FolderChooserRequest request;
    request.owner = dialog;
    request.title = kSnapBrowseTitle;
    request.flags = pf::BIF_RETURNONLYFSDIRS | pf::BIF_NEWDIALOGSTYLE;
    request.initialFolder = FCDialog::getItemText(dialog, kSnapFolder).getText();
    const std::optional<std::string> chosen = pf::SHBrowseForFolderA(request);
    // A cancelled chooser leaves the folder and the destination as they were.
    if (!chosen) return;
    FCDialog::setItemText(dialog, kSnapFolder, chosen->c_str(), 0);
    // Works the destination out again, so that it follows the folder just chosen.
    if (FCDialog* box = FCDialog::of(dialog)) PelorinSystem::Action158_SetDestFolder(*box, snapKept.subFolder, &s);
}

void snapOpen(pf::HWND dialog, PelorinSystem& s) {
    FCString folder = FCDialog::getItemText(dialog, kSnapDestination);
    // An empty destination is worked out once more from the current choices and read again before
    // it counts as missing.
    if (folder.isEmpty()) {
        if (FCDialog* box = FCDialog::of(dialog)) PelorinSystem::Action158_SetDestFolder(*box, snapKept.subFolder, &s);
        folder = FCDialog::getItemText(dialog, kSnapDestination);
    }
    // Only an existing folder is handed to the shell; a path that is a file or does not exist ends
    // in the note below, with the path filled in.
    if (!folder.isEmpty() && FCFileUty::isFolder(folder.getText())) {
        pf::ShellExecuteA(dialog, "open", folder.getText(), nullptr, nullptr, pf::SW_SHOWNORMAL);
        return;
    }
    snapNote(dialog, snapReplace(kSnapNotFound, folder.getText()).c_str());
}

// Handles one command of the dialog. True means the command is dealt with, even if nothing had to
// be done for this notification code; false is for items not listed.
bool snapCommand(pf::HWND dialog, SnapRecord& record, int command, int code) {
    PelorinSystem& s = *record.system;
    FCDialog* box = FCDialog::of(dialog);
    switch (command) {
    case kSnapMyPictures:
    case kSnapPictures:
    case kSnapSaveData:
    case kSnapOwnFolder:
        // Asks which radio is checked rather than which sent the command, so the same lines serve
        // all four.
        snapEnableOwnFolder(dialog, snapChecked(dialog, kSnapOwnFolder));
        if (box != nullptr) PelorinSystem::Action158_SetDestFolder(*box, snapKept.subFolder, &s);
        return true;
    case kSnapFolder:
        // Other notifications of the edit, such as gaining the focus, don't change the text and
        // are passed over.
        if ((code == pf::EN_UPDATE || code == pf::EN_KILLFOCUS) && box != nullptr)
            PelorinSystem::Action158_SetDestFolder(*box, snapKept.subFolder, &s);
        return true;
    case kSnapWidth:
    case kSnapHeight:
        if (code != pf::EN_UPDATE) return true;
        // The destination's note first, so that the size's note stays seen.
        if (box != nullptr) PelorinSystem::Action158_SetDestFolder(*box, snapKept.subFolder, &s);
        // The item's id decides the side it is held against: the width edit goes with the view's
        // width, the height edit with its height.
        snapClampSize(dialog, command, command == kSnapWidth ? s.viewWidth() : s.viewHeight());
        return true;
    case kSnapBrowse:
        snapBrowse(dialog, s);
        return true;
    case kSnapColourPick:
        s.chooseColor(dialog, kSnapColour, kSnapColourTitle, PelorinSystem::kChooseColorBareHex);
        return true;
    case kSnapOpen:
        snapOpen(dialog, s);
        return true;
    case pf::IDOK:
        // With no destination chosen the dialog stays open, the note explains why, and record.text
        // still holds the proposal.
        if (snapComposeText(dialog, s, record.text)) pf::EndDialog(dialog, pf::IDOK);
        return true;
    case pf::IDCANCEL:
        pf::EndDialog(dialog, pf::IDCANCEL);
        return true;
    default:
        return false;
    }
}

// ---- The shot ----

// The failure's box: the code's text with the folder, or the folder and
// the file.
void snapFailed(PelorinSystem& s, int code, const FCString& folder, const FCString& file) {
    // Stays in use when the code matches no entry of the table.
    const char* text = kSnapUnknownFailure;
    bool withFile = false;
    for (const SnapFailure& failure : kSnapFailures) {
        if (failure.code != code) continue;
        text = failure.text;
        withFile = failure.withFile;
    }
    std::string value = folder.getText();
    if (withFile) value += file.getText();
    // Without a view or viewport the box is shown with no owner window.
    FCLayerViewport* viewport = s.view() != nullptr ? s.view()->getViewport() : nullptr;
    UxMessageDialog::messageBox(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr,
                                snapReplace(text, value).c_str(), kSnapCaption, true);
}

std::uint32_t snapFormatFlags(const PelorinSystem& s) {
    std::uint32_t flags = 0;
    if (s.ssIsKeepAspectRatio()) flags |= SnapShotParams::kKeepAspect;
    if (s.ssFormat() == Snap::kFormatPng) flags |= SnapShotParams::kPng;
    return flags;
}

int snapBoundLayer(int bound) {
    // Bound 1 gives layer 131; a value outside 0 to 2, such as 7, falls back to the first entry,
    // 203.
    return bound >= 0 && bound <= kSnapShownBound ? kSnapBoundLayers[bound] : kSnapBoundLayers[0];
}

// The next shot's full path (empty when no free name can be had) and its
// name.
FCString snapNextPath(PelorinSystem& s, FCString& file) {
    pf::SYSTEMTIME now{};
    // The local time is passed on for the making of the path.
    pf::GetLocalTime(&now);
    FCString path;
    if (!s.ssMakeShotPath(path, now)) path.clear();
    const std::string full = path.getText();
    // With no backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // taken. An empty path therefore gives an empty name, and "D:\shots\a.png" gives "a.png".
    file = full.substr(full.find_last_of('\\') + 1).c_str();
    return path;
}

// The shot written to the path; the write check's code (8 when the path
// is empty or the picture could not be written).
int snapWrite(PelorinSystem& s, std::uint32_t flags, const FCString& path) {
    // Asks for permission to write before anything else, so a failed check comes back with its own
    // code and no picture is taken.
    const int code = s.ssCheckWrite();
    if (code != Snap::kWriteOk) return code;
    if (path.isEmpty()) return Snap::kWriteFileFailed;
    const std::string full = path.getText();
    const std::size_t slash = full.find_last_of('\\');
    const PelorinSnapshotSettings& settings = s.ssSettings();
    SnapShotParams params;
    // The cut falls after the last backslash: "D:\shots\a.png" gives the folder "D:\shots\",
    // backslash included, and the file "a.png".
    params.folder = full.substr(0, slash + 1).c_str();
    params.file = full.substr(slash + 1).c_str();
    params.folderAsChosen = true;
    params.layer = snapBoundLayer(s.ssBound());
    // The caller's flags say what kind of shot it is; the bits for aspect and PNG come from the
    // settings and apply to both kinds.
    params.flags = flags | snapFormatFlags(s);
    params.width = settings.width;
    params.height = settings.height;
    params.fillColour = settings.fillColor;
    return s.snapshot(params) ? Snap::kWriteOk : Snap::kWriteFileFailed;
}

// The screen's picture flown to the target rectangle on the cover layer,
// faded out and taken away.
void snapFlyAway(PelorinSystem& s) {
    const PelorinSnapshotSettings& settings = s.ssSettings();
    const int layer = s.cmdLid2lid(settings.coverLayer);
    // A cover that leads to no layer means no flight; the picture is already written by then.
    if (layer < 0) return;
    const int width = s.viewWidth();
    const int height = s.viewHeight();
    const int targetWidth = settings.coverWidth > 0 ? settings.coverWidth : kSnapFlightWidth;
    // A missing height keeps the view's proportions: for 800 by 600 and the width 120 it is 120 *
    // 600 / 800 = 90. The test of width avoids a division by zero, and the target is then square.
    const int targetHeight = settings.coverHeight > 0 ? settings.coverHeight
                                                      : (width > 0 ? targetWidth * height / width : targetWidth);
    // Opens the cover that leaveSnapCover closes at the end; the flight and the fade have to run
    // in between, while the layer is there.
    s.enterSnapCover(settings.coverLayer, kSnapCoverFlags);
    const FCRect whole(0, 0, width, height);
    const FCRect target(settings.coverX, settings.coverY, settings.coverX + targetWidth, settings.coverY + targetHeight);
    UxAsyncSubsystem& scheduler = s.asyncSubsystem();
    // The picture keeps its source; its place on the screen moves.
    scheduler.tmInitTransform(kSnapFlightSlot, layer, static_cast<pf::DWORD>(std::max(settings.coverTime, 0)), 0, 0,
                              TmAsyncTransform::kAnimateScreen, whole, whole, whole, target);
    // Carries out the move set up just above, before the same slot is used for the fade.
    scheduler.tmExecTransform(kSnapFlightSlot, false, false);
    // Takes the cover down to level 0 over 250, so the picture is gone from sight before the layer
    // is given up.
    scheduler.tmFadeEngine(kSnapFlightSlot, kSnapFlightFade, layer, 0, -1, 0, -1, 0, -1, 0);
    s.leaveSnapCover(settings.coverLayer, 0, 0, nullptr);
}

void snapShot(PelorinSystem& s) {
    const std::uint32_t flags = s.ssBound() == kSnapShownBound ? kSnapShownFlags : kSnapShotFlags;
    // Read once, so that starting the sound and waiting for it depend on the same value.
    const int shutter = s.ssSettings().shutterSound;
    // The shutter sounds only for a shot that can be written.
    const int check = s.ssCheckWrite();
    FCString file;
    // Made before the check's result is looked at, because the failure box may need the file name.
    const FCString path = snapNextPath(s, file);
    if (check != Snap::kWriteOk) {
        snapFailed(s, check, s.ssSettings().folder, file);
        return;
    }
    if (shutter >= 0) s.enterSystemEffect(shutter, kSnapShutterVolume, kSnapShutterVolume);
    // snapWrite runs the check again, so a disk or folder that has changed since is still caught.
    const int code = snapWrite(s, flags, path);
    if (code != Snap::kWriteOk) {
        snapFailed(s, code, s.ssSettings().folder, file);
    } else if (s.ssSettings().coverLayer != -1) {
        snapFlyAway(s);
    }
    // Comes last, so the sound plays during the writing and the flight. It is reached after a
    // failed write too, since the sound has started by then.
    if (shutter >= 0) s.leaveEffect(0, kSnapShutterChannel);
}

void snapQuick(PelorinSystem& s) {
    // Without prepared settings nothing happens, and nothing tells the player.
    if (!s.ssIsPrepare()) return;
    s.billboard(kSnapIndicatorLayer, static_cast<unsigned char>(0), kSnapIndicatorColour, kSnapIndicatorPlace, kSnapIndicatorPlace,
                kSnapIndicatorSize, kSnapIndicatorSize, 0, kSnapIndicatorKind, kSnapIndicatorLevel, -2, 0, 0, nullptr);
    FCString file;
    // The result is dropped: a quick shot that fails shows no box, and the indicator comes and
    // goes as usual.
    snapWrite(s, kSnapQuickFlags, snapNextPath(s, file));
    s.removeBillboardEx(kSnapIndicatorLayer, UxAdvSystem::kRemoveHideByScheduler, kSnapIndicatorRemoveTime, nullptr);
}

// The game's proposal: "-2," and s0.
FCString snapProposal(const PelorinActionParams& p) {
    // s0 lacks the tag, so it is put in front: "1,0,0" becomes "-2,1,0,0". A null s0 gives "-2,"
    // and is read as the long form with empty fields.
    FCString text(kSnapFormTag);
    text.append(",");
    text.append(p.s0 != nullptr ? p.s0 : "");
    return text;
}

int runAction158(PelorinSystem& s, PelorinActionParams* p) {
    // For the settings only p1 of 1 or 0 does something; with other values, or an unknown p0, the
    // action returns without effect.
    if (p->p0 == kSnapSettings && p->p1 == 1) {
        // Lives on the stack while the dialog holds its address; that works because doModal
        // returns only after the dialog has ended.
        SnapRecord record;
        record.system = &s;
        record.text = snapProposal(*p);
        FCLayerViewport* viewport = s.view() != nullptr ? s.view()->getViewport() : nullptr;
        FCDialog dialog(kSnapTemplate, 0);
        dialog.setup(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, &PelorinSystem::Action158_SettingsProc,
                     &record);
        // Anything but OK leaves the settings prepared so far in force.
        if (dialog.doModal() == pf::IDOK) s.ssPrepare(record.text);
    } else if (p->p0 == kSnapSettings && p->p1 == 0) {
        FCString text;
        // Takes the same two texts as the dialog does, the user setting's name and the proposal,
        // but prepares the result without asking the user.
        s.loadUserSettings(text, kSnapUserSetting, snapProposal(*p).getText(), false, 0);
        s.ssPrepare(text);
    } else if (p->p0 == kSnapShot) {
        snapShot(s);
    } else if (p->p0 == kSnapQuick) {
        snapQuick(s);
    }
    return kSnapDone;
}

}  // namespace

pf::INT_PTR PelorinSystem::Action158_SettingsProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam,
                                                  pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        // Ties the window to its box first, as the helpers called below and all later messages
        // find the box through FCDialog::of.
        box->attach(dialog);
        auto& record = *static_cast<SnapRecord*>(box->getParam());
        pf::CHARFORMATA noteFormat{};
        FCDialog::makeCharFormat(noteFormat, kSnapNotePoints, -1, -1, -1, -1, nullptr, 0);
        box->setItemCharFormat(kSnapNote, noteFormat);
        FCString text;
        record.system->loadUserSettings(text, kSnapUserSetting, record.text.getText(), false, 0);
        // Fills the items and, through the destination, may already leave a note in the message
        // area.
        snapShowText(dialog, *record.system, text);
        FCString help;
        record.system->getFolder(1, help, 0, 0);
        help.append(kSnapHelpFile);
        std::string contents;
        if (FCFileUty::isFile(help.getText())) {
            FCFile file;
            if (file.openRead(help.getText(), true) == 0) {
                char buffer[4096];
                // Reads in pieces until a read gives 0. The count is passed to append because the
                // buffer has no terminating zero.
                for (pf::DWORD got; (got = file.read(buffer, sizeof buffer)) != 0;) contents.append(buffer, got);
            }
        }
        // Placed after snapShowText so that the help text replaces a note about the destination.
        // With no help file, or an empty one, that note stays.
        if (!contents.empty()) snapNote(dialog, contents.c_str());
        box->centerOnParent(-1, -1, true);
        // A nonzero result lets the system give the focus to the dialog's default item.
        return 1;
    }
    FCDialog* box = FCDialog::of(dialog);
    // Messages can arrive before the window is tied to its box; they are reported as not handled.
    if (box == nullptr) return 0;
    auto& record = *static_cast<SnapRecord*>(box->getParam());
    // Context help: the item asked about selects a text, which goes into the message area and not
    // into a window of its own. An item without an entry is reported as not handled.
    if (message == pf::WM_HELP) {
        const auto* help = reinterpret_cast<const pf::HELPINFO*>(lParam);
        if (help == nullptr) return 0;
        for (const SnapHelp& entry : kSnapHelps) {
            if (help->iCtrlId < entry.first || help->iCtrlId > entry.last) continue;
            snapNote(dialog, entry.text);
            return 1;
        }
        return 0;
    }
    if (message != pf::WM_COMMAND) return 0;
    // The low word of wParam is the item's id, the high word its notification code.
    return snapCommand(dialog, record, pf::LOWORD(wParam), pf::HIWORD(wParam)) ? 1 : 0;
}

// Works out where shots would go for the radio now checked, shows the path and puts a matching
// note in the message area. False means the destination item was left as it was.
bool PelorinSystem::Action158_SetDestFolder(FCDialog& dialog, const FCString& subFolder, PelorinSystem* system) {
    const pf::HWND window = dialog.getWindow();
    if (system == nullptr || window == nullptr) return false;
    const int kind = snapKind(window);
    FCString folder;
    if (kind == Snap::kFolderGiven) {
        folder = FCDialog::getItemText(window, kSnapFolder);
        // With the own folder chosen but not named, the old destination stays on display next to
        // the note.
        if (folder.isEmpty()) {
            snapNote(window, kSnapNoOwnFolder);
            return false;
        }
    }
    // An own folder goes in through the first argument and the result comes back in it. With no
    // radio checked the call is skipped, so the destination becomes empty.
    if (kind != 0) system->ssGetDestFolder(folder, kind, subFolder.getText());
    if (folder.isEmpty()) {
        // Notes are cleared as well as set here, so a warning does not outlast the choice that
        // caused it.
        snapNote(window, "");
    } else if (FCFileUty::exists(folder.getText())) {
        // A root that exists is accepted, but with a warning; any other existing folder clears the
        // note.
        snapNote(window, snapIsRoot(folder.getText()) ? kSnapRootFolder : "");
    } else {
        // A folder that does not exist is still shown as the destination and does not make the
        // result false.
        snapNote(window, kSnapMissingFolder);
    }
    FCDialog::setItemText(window, kSnapDestination, folder.getText(), 0);
    return true;
}

SystemServices::ActionRow SnapshotAction::row(int id) { return id == 158 ? &SnapshotAction::action158 : nullptr; }

int SnapshotAction::action158(PelorinSystem& system, PelorinActionParams* params) {
    return runAction158(system, params);
}

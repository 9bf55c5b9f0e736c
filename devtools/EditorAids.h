// EditorAids: what the position editor and the layouter share of their
// screens and of their exchange with the editor program: the guide lines,
// the screen composed for a picture, the thumbnail window that the player
// drags out of the game, the window such a drag reaches, and the texts put
// on the clipboard for the editor program.
#pragma once

#include <cstddef>
#include <string>

#include "platform/kernel/Types.h"
#include "platform/windows/Window.h"

class FCLayerViewport;
class FCVSurface24;
class FCWindow;
class PelorinSystem;

namespace editor_aids {

// What the position editor and the layouter read alike: the colour key of
// no colour, the kind bits of the input wait's answer and its answer for a
// file dropped on no layer, the frame window's request for the editor
// program's window, and the caption of their warnings.
constexpr int kNoColour = -2;
constexpr int kKindMask = 0xF0000;
constexpr int kDropOnNothing = static_cast<int>(0xFFFF0000u);
constexpr int kEditorWindowRequest = 512;
constexpr char kWarningCaption[] = "warning";

// The editor program's answers to a text handed to it: 12345 to 12352;
// 12346 asks for a second text (the picture or the position text).
constexpr pf::LRESULT kFirstAnswer = 12345;
constexpr pf::LRESULT kLastAnswer = 12352;
constexpr pf::LRESULT kWantsMore = 12346;
// The message of the first text and of the second.
constexpr pf::UINT kLocalTextMessage = 0x8015;
constexpr pf::UINT kSecondTextMessage = 0x8016;
constexpr char kLocalTextFormat[] = "LayouterLocalText";
constexpr char kLayoutTextFormat[] = "SketchLayoutText";

// A guide line of 15 pixels across the main view's middle (from 4 before
// it), horizontal or vertical, on a billboard at level 16: the line
// itself on pixel `line`, the plane 48 with 255 on the line and beside it.
void makeGuideLine(PelorinSystem& system, FCLayerViewport& viewport, int lid, bool horizontal, int line);

// The screen below the script layer 809 (that one included, with the
// background) composed into the picture of the view's size.
void captureScreen(PelorinSystem& system, FCLayerViewport& viewport, FCVSurface24& picture);
// The screen fitted into a picture of that size over the background colour.
void captureFitted(PelorinSystem& system, FCLayerViewport& viewport, FCVSurface24& picture, int width, int height);

// Opens the thumbnail window (128 x 96, the screen fitted into it) that the
// viewport drags from the pointer; false when the viewport made none.
bool openDragWindow(PelorinSystem& system, FCLayerViewport& viewport);

// The window a thumbnail window dropped where the viewport saw it go
// reaches: the editor program's (the frame window's request 512) when the
// drop lies outside the game's window; null inside it, without a drop
// point or without an editor.
pf::HWND dragOutTarget(PelorinSystem& system, FCLayerViewport& viewport);

// The clipboard emptied and, when data is given, the bytes put there in
// the format; true when they were.
bool putOnClipboard(pf::UINT format, const void* data, std::size_t size);
// The text (its zero byte included) in the registered format.
bool putTextOnClipboard(const char* format, const std::string& text);

// The text handed to the editor program's window: put on the clipboard
// as "LayouterLocalText", message 0x8015 with the ticks. An answer outside
// 12345 to 12352 empties the clipboard and counts as 0.
pf::LRESULT sendLocalText(pf::HWND editor, const std::string& text, pf::DWORD ticks);

}  // namespace editor_aids

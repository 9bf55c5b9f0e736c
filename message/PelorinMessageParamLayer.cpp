// The message window's layers: the window layer with the frame (or a
// socket's picture), the message layer and the name layer, and the print
// sockets.
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCOverlayLayers.h"

namespace {

// Layer creation: no transparent colour, the text layers' transparent
// index, opaque, the layer's own priority, no transition, the viewport's
// redraw.
constexpr int kWindowNoKey = -2;
constexpr int kTextLayerKey = 0;
constexpr int kLayerOpaque = 16;
constexpr int kOwnPriority = -1;
constexpr int kLayerNoTransition = 255;
constexpr int kLayerRedraw = 1;
// The full level of createLayerForPrint, and the fade's scale.
constexpr int kFullWindowLevel = 256;
// Integer division: level 256 with fade 16 gives 4096 / 255 = 16, the opaque level, and fade 8
// gives 2048 / 255 = 8. A scale of 256 would give the same here, but level 255 with fade 16
// reaches 16 only with 255.
constexpr int kFadeScale = 255;
// The window overlay's id and its place above the window layer.
constexpr int kWindowOverlayId = 0;
constexpr int kWindowOverlayOrder = 1;

// An 8-bit layer of w × h at (x, y).
void makeLayer(scobjLayerViewport& viewport, int layer, int x, int y, int w, int h, int key, int level) {
    viewport.createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, key, level, kOwnPriority, 0);
}

// A 0x00RRGGBB colour as one palette entry.
void setFontColourEntry(UxLayerSurface& surface, int index, pf::ULONG colour) {
    // Red comes from the third byte, as the fonts store it: 0x00FF8000 gives 255, 128, 0. The
    // frame colour has the opposite order and must not go through here.
    surface.setPaletteColor(index, static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                            static_cast<int>(colour & 0xFF));
}

}  // namespace

// A null result is a normal answer: createLayer then draws the window's own frame instead of a
// socket picture.
PrintSocket* PelorinMessageParam::findSocket(int id) {
    if (id <= 0) return nullptr;
    FCXListIterator<PrintSocket> it(&sockets_);
    for (PrintSocket* socket = it.next(); socket != nullptr; socket = it.next()) {
        if (socket->id == id) return socket;
    }
    return nullptr;
}

void PelorinMessageParam::createSocket(int id, const char* file, const FCRect& messageRect, const FCRect& nameRect) {
    PrintSocket* socket = nullptr;
    FCXListIterator<PrintSocket> it(&sockets_);
    for (PrintSocket* each = it.next(); each != nullptr; each = it.next()) {
        if (each->id == id) {
            socket = each;
            break;
        }
    }
    if (socket == nullptr) {
        socket = new PrintSocket;
        // From here the list owns the socket and the destructor deletes it.
        sockets_.append(socket, 0);
    }
    socket->id = id;
    // An existing socket is reused, so its old picture goes first; otherwise a null or missing
    // file would leave the previous picture showing under the new rectangles.
    socket->picture.release();
    if (file != nullptr && FCFileUty::exists(file)) {
        try {
            socket->picture.loadFile(file, nullptr, 0);
        } catch (const Diagnostic&) {
            // A picture that cannot be read leaves the socket without one.
            socket->picture.release();
        }
    }
    socket->messageRect = messageRect;
    socket->nameRect = nameRect;
}

// Takes the rectangles as they are at this moment; a later setFrame does not reach sockets already
// made.
void PelorinMessageParam::createSocket(int id, const char* file) { createSocket(id, file, messageRect_, nameRect_); }

void PelorinMessageParam::createTextLayer(scobjLayerViewport& viewport, int layer, int x, int y, const FCRect& rect,
                                          const FontProperty& font) {
    // The rectangle is relative to the window, so a window at x 100 and a text area at left 20 put
    // the layer at 120.
    makeLayer(viewport, layer, x + rect.getLeft(), y + rect.getTop(), rect.getWidth(), rect.getHeight(),
              kTextLayerKey, kLayerOpaque);
    UxLayerSurface* surface = viewport.getLayerSurface(layer);
    if (surface == nullptr) return;
    // Index 0 is the layer's transparent index, so this colour is not meant to be seen. Entries 1
    // and 2 carry the font's text and outline colours, which are read now: a font changed later
    // does not alter a layer already made.
    surface->setPaletteColor(0, 0, 255, 255);
    setFontColourEntry(*surface, 1, font.textColour);
    setFontColourEntry(*surface, 2, font.outlineColour);
    surface->setPaletteColor(3, 255, 255, 255);
    surface->setPaletteColor(4, 0, 0, 0);
}

// Builds from the back forward: the window layer first, since its final place x, y positions the
// text layers, then the message, the overlay and the name. Both text layers are bound to the
// manager with the size they were really given. The result is true even without a viewport, so it
// does not tell whether layers exist.
bool PelorinMessageParam::createLayer(scobjLayerViewport* viewport, PelorinPrintManager& manager, int socketId,
                                      int windowLayer, int messageLayer, int nameLayer, bool keepWindowPosition,
                                      bool show, int level) {
    if (viewport == nullptr) return true;
    PrintSocket* socket = findSocket(socketId);
    int x = windowRect_.getLeft();
    int y = windowRect_.getTop();
    // The window's fade scales only the window layer; the text layers are made opaque.
    const int windowLevel = level * fade() / kFadeScale;
    FCRect message = messageRect_;
    if (socket != nullptr) {
        FCLayerViewport* view = viewport->getViewport();
        // Read before makeLayer below replaces the layer and its place. This lets a window that
        // has been moved stay where it is when its socket changes, and the text follows because x
        // and y are reused. Without a socket the window goes back to windowRect_.
        if (keepWindowPosition && scobjLayerViewport::isLayerIndex(windowLayer) && view != nullptr &&
            view->isLayerInUse(windowLayer)) {
            FCRect placed;
            viewport->getLayerRect(placed, windowLayer);
            x = placed.getLeft();
            y = placed.getTop();
        }
        makeLayer(*viewport, windowLayer, x, y, socket->picture.getWidth(), socket->picture.getHeight(), kWindowNoKey,
                  windowLevel);
        if (UxLayerSurface* surface = viewport->getLayerSurface(windowLayer)) surface->setSurface(socket->picture);
        message = socket->messageRect;
    } else if (!isPaintStyle()) {
        viewport->loadLayer(windowLayer, bgName_.getText(), x, y, kWindowNoKey, windowLevel, kOwnPriority, 0, 0, 0);
    } else {
        makeLayer(*viewport, windowLayer, x, y, windowRect_.getWidth(), windowRect_.getHeight(), kWindowNoKey,
                  windowLevel);
        if (UxLayerSurface* surface = viewport->getLayerSurface(windowLayer)) {
            // frameColor_ is 0x00BBGGRR, so red is the low byte: 0x00FF0000 paints the frame blue.
            // A new layer is filled by this one entry, index 0, without drawing.
            surface->setPaletteColor(0, static_cast<int>(frameColor_ & 0xFF), static_cast<int>((frameColor_ >> 8) & 0xFF),
                                     static_cast<int>((frameColor_ >> 16) & 0xFF));
        }
    }
    viewport->showLayer(windowLayer, kLayerNoTransition, -1);
    // A socket may leave its message area empty and so take the window's own.
    if (message.isEmpty()) message = messageRect_;
    createTextLayer(*viewport, messageLayer, x, y, message, fontProp_);
    viewport->showLayer(messageLayer, kLayerNoTransition, -1);
    // The area starts at 0, 0 because the layer itself already sits at the text rectangle's
    // corner.
    manager.layer(messageLayer, 0, 0, 0, 0, message.getWidth(), message.getHeight());
    // Room for the ruby line and its gap: size 8 and space 2 give 10.
    if (isRubi()) manager.setInitRubiSpace(rubiSize_ + rubiSpace_, true);
    if (isValidOverlayMessage()) {
        // The overlay hangs on the window layer, so it needs that layer to exist; when it does
        // not, the overlay is skipped and the text is still set up.
        if (FCLayerSurface* window = viewport->getLayer(windowLayer)) {
            window->getOverlays().createOverlay(kWindowOverlayId, kWindowOverlayOrder, 0, messageOverlay_.getX(),
                                                messageOverlay_.getY(), messageOverlay_.getText(), 0, 0, -1, -1, 0, 0,
                                                0, 0);
            window->getOverlays().setOverlayState(kWindowOverlayId, FCOverlayLayers::kStateShow, 1, window, 0, 0, 0);
        }
    }
    if (isValidNameArea()) {
        FCRect name = socket != nullptr ? socket->nameRect : nameRect_;
        // The same fallback as for the message. The socket's name area counts only when the
        // window's name flag is on.
        if (name.isEmpty()) name = nameRect_;
        createTextLayer(*viewport, nameLayer, x, y, name, nameFontProp_);
        viewport->showLayer(nameLayer, kLayerNoTransition, -1);
        manager.layerName(nameLayer, 0, 0, name.getWidth(), name.getHeight());
    }
    if (show) {
        viewport->showLayer(messageLayer, kLayerRedraw, -1);
        // The name layer was made only under the same flag, so the test has to match the one
        // above.
        if (isValidNameArea()) viewport->showLayer(nameLayer, kLayerRedraw, -1);
        viewport->showLayer(windowLayer, kLayerRedraw, -1);
    }
    return true;
}

void PelorinMessageParam::createLayerForPrint(scobjLayerViewport* viewport, PelorinPrintManager& manager, bool show) {
    // Position keeping is on here, so printing through a new socket does not move a window already
    // on screen. The level 256 leaves a fade of 0 to 16 unchanged after scaling.
    createLayer(viewport, manager, nowSocketId_, socketWindowLayer_, socketMessageLayer_, socketNameLayer_, true, show,
                kFullWindowLevel);
}

void PelorinMessageParam::showLayer(UxAsyncSubsystem* scheduler, int windowLayer, int messageLayer, int nameLayer,
                                    bool useWindow, bool fromZero, bool keepText) {
    if (scheduler == nullptr) return;
    // -1 stands for no layer, which also keeps the window out of the reset to level 0 below.
    if (!useWindow) windowLayer = -1;
    if (!isValidNameArea()) socketNameLayer_ = -1;
    scobjLayerViewport* view = scheduler->view();
    // The levels drop to 0 before the scheduler is asked to show the layers, so that they start
    // from nothing. With keepText the text stays at its level and only the window starts over.
    if (fromZero && view != nullptr) {
        if (!keepText) {
            view->setLayerAlpha(messageLayer, 0, kLayerNoTransition);
            if (nameLayer >= 0) view->setLayerAlpha(nameLayer, 0, kLayerNoTransition);
        }
        if (windowLayer >= 0) view->setLayerAlpha(windowLayer, 0, kLayerNoTransition);
    }
    // The order differs from this method's own parameters: message first, then window, then name.
    scheduler->showLayer(messageLayer, windowLayer, nameLayer, -1, -1, -1);
}

void PelorinMessageParam::showLayerForPrint(UxAsyncSubsystem* scheduler, bool useWindow, bool fromZero,
                                            bool keepText) {
    showLayer(scheduler, socketWindowLayer_, socketMessageLayer_, socketNameLayer_, useWindow, fromZero, keepText);
}

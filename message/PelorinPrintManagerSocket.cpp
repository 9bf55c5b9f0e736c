// The print manager's part in moving the message window to a print socket:
// the parameter set's socket layers made and shown.
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"

bool PelorinPrintManager::createSocketLayers(PelorinMessageParam& param, scobjLayerViewport* viewport, int socketId,
                                             bool keepWindowPosition, bool show, int level) {
    param.setNewSocketId(socketId);
    return param.createLayer(viewport, *this, socketId, param.socketWindowLayer(), param.socketMessageLayer(),
                             param.socketNameLayer(), keepWindowPosition, show, level);
}

void PelorinPrintManager::showSocketLayers(PelorinMessageParam& param, UxAsyncSubsystem* scheduler, bool useWindow,
                                           bool fromZero, bool keepText) {
    param.showLayer(scheduler, param.socketWindowLayer(), param.socketMessageLayer(), param.socketNameLayer(),
                    useWindow, fromZero, keepText);
}

// FCUlvex: what the partner editor hands the engine through the game's
// manager window, and the scene change the game asks of itself.
#include "foundation/FCLock.h"
#include "host/FCUlvex.h"

void FCUlvex::setEditorText(const FCString& text) {
    FCLock hold(editorLock_);
    editorText_ = text;
}

FCString FCUlvex::getEditorText() {
    FCLock hold(editorLock_);
    return editorText_;
}

void FCUlvex::setSceneRequest(const FCString& name, int number) {
    FCLock hold(editorLock_);
    sceneRequestName_ = name;
    sceneRequestNumber_ = number;
}

FCString FCUlvex::getSceneRequestName() {
    FCLock hold(editorLock_);
    return sceneRequestName_;
}

int FCUlvex::getSceneRequestNumber() {
    FCLock hold(editorLock_);
    return sceneRequestNumber_;
}

void FCUlvex::requestSceneChange(const FCString& name, int number) {
    setSceneRequest(name, number);
    sceneRequestFlags_.fetch_or(kSceneChangeRequest);
}

/*
 * Supplies the do-nothing defaults of a registry object and the two helpers that turn a viewport
 * link round. When the object was named first and a window second, the helpers call the scenario
 * again with the names swapped, so that the viewport comes first.
 */
#include "host/ScenarioObject.h"

#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "viewport/FCVWin.h"

namespace {

// The popup's client viewport name: name + "Client".
FCString objectClientName(const char* name) { return FCString(FCString(name), FCString("Client")); }

}  // namespace

void* ScenarioObject::objectBody() { return nullptr; }

FCString ScenarioObject::kindWord() const { return FCString(); }

void ScenarioObject::linkWith(const ScenarioLink& /*link*/) {}

void ScenarioObject::unlinkFrom(const ScenarioLink& /*link*/) {}

void ScenarioObject::attachToViewport(FCVWin& /*viewport*/, int /*a*/) {}

void ScenarioObject::detachFromViewport(FCVWin& /*viewport*/) {}

bool ScenarioObject::placeAt(int /*x*/, int /*y*/) { return false; }

void ScenarioObject::linkFromViewport(const ScenarioLink& link) {
    // otherWindow is null when the second name belongs to an object, which leaves nothing to turn
    // round.
    if (link.otherWindow == nullptr) return;
    if (link.otherKind == FCVWin::kViewport) link.scenario.linkObjects(link.otherName, link.name, 0, 0, 0);
    // A popup is linked through its client: for a popup named Box the first name becomes
    // BoxClient. The temporary string lives until the call returns, so its text must not be kept
    // beyond that.
    if (link.otherKind == FCVWin::kPopupViewport)
        link.scenario.linkObjects(objectClientName(link.otherName).getText(), link.name, 0, 0, 0);
}

void ScenarioObject::unlinkFromViewport(const ScenarioLink& link) {
    if (link.otherWindow == nullptr) return;
    if (link.otherKind == FCVWin::kViewport) link.scenario.unlinkObjects(link.otherName, link.name);
    if (link.otherKind == FCVWin::kPopupViewport)
        link.scenario.unlinkObjects(objectClientName(link.otherName).getText(), link.name);
}

// Click maps by name: the waits of a named click map and its settings.
#include "foundation/FCString.h"
#include "foundation/FCResource.h"
#include "host/FCClickMap.h"
#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "platform/controls/MessageBox.h"

// Japanese texts are code page 932 bytes, with the text in the comment above.
namespace {

// "指定された"
constexpr char clickMapsHead[] = "\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD";
// "は、どこにも関連付けられていません。\nビューポートに関連付けて下さい。－１を返して処理を継続します。"
constexpr char clickMapsUnattached[] =
    "\x82\xCD\x81\x41\x82\xC7\x82\xB1\x82\xC9\x82\xE0\x8A\xD6\x98\x41\x95\x74\x82\xAF\x82\xE7\x82\xEA\x82\xC4"
    "\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42\n\x83\x72\x83\x85\x81\x5B\x83\x7C\x81\x5B\x83\x67\x82\xC9\x8A\xD6"
    "\x98\x41\x95\x74\x82\xAF\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42\x81\x7C\x82\x50\x82\xF0\x95\xD4\x82\xB5"
    "\x82\xC4\x8F\x88\x97\x9D\x82\xF0\x8C\x70\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x81\x42";
// "は、クリックマップではありません。\nRESULT_CANCELを返して処理を継続します。"
constexpr char clickMapsNotAMap[] =
    "\x82\xCD\x81\x41\x83\x4E\x83\x8A\x83\x62\x83\x4E\x83\x7D\x83\x62\x83\x76\x82\xC5\x82\xCD\x82\xA0\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1\x81\x42\nRESULT_CANCEL\x82\xF0\x95\xD4\x82\xB5\x82\xC4\x8F\x88\x97\x9D\x82\xF0"
    "\x8C\x70\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x81\x42";
// Their strings in the language module.
constexpr pf::UINT clickMapsHeadId = 2348;
constexpr pf::UINT clickMapsUnattachedId = 2349;
constexpr pf::UINT clickMapsNotAMapId = 2350;

// The click map of that name, else null.
FCClickMap* clickMapsFind(FCScenario& scenario, const char* name) {
    return static_cast<FCClickMap*>(scenario.getObjectBody(name, FCSCType::kClickMap));
}

// The click map of that name when it is attached to a viewport. For an
// unattached map, or another object or window, the box that says so is
// shown; null then, as for a name that is nothing.
FCClickMap* clickMapsWaitable(FCScenario& scenario, const char* name, bool& refused) {
    refused = false;
    FCClickMap* map = clickMapsFind(scenario, name);
    if (map != nullptr && map->isAttached()) return map;
    if (map == nullptr && scenario.findObject(name) == nullptr && scenario.findWindow(name) == nullptr) return nullptr;
    FCString text = FCResource::loadString(clickMapsHeadId, clickMapsHead);
    text.append(name);
    text.append(map != nullptr ? FCResource::loadString(clickMapsUnattachedId, clickMapsUnattached).getText()
                               : FCResource::loadString(clickMapsNotAMapId, clickMapsNotAMap).getText());
    FCUlvex* owner = scenario.getOwner();
    pf::MessageBoxA(owner != nullptr ? owner->getHost().getHwnd() : nullptr, text.getText(),
                    scenario.nextScene().getText(), pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
    refused = true;
    return nullptr;
}

// A right click that came with a left press counts as region 0.
int clickMapsResult(const FCClickMap& map, int result) {
    return result == FCClickMap::kRightClick && map.lastMessage() == FCClickMap::kLeftPress ? 0 : result;
}

}  // namespace

int FCScenario::waitClickMap(const char* name, int tenths) {
    bool refused = false;
    FCClickMap* map = clickMapsWaitable(*this, name, refused);
    if (map == nullptr) return refused ? -1 : 0;
    return clickMapsResult(*map, map->waitTenths(tenths, true));
}

int FCScenario::waitClickMapFrame(const char* name, int milliseconds) {
    bool refused = false;
    FCClickMap* map = clickMapsWaitable(*this, name, refused);
    if (map == nullptr) return refused ? -1 : 0;
    return clickMapsResult(*map, map->waitPaced(milliseconds, false));
}

int FCScenario::setClickMapInterval(const char* name, int milliseconds) {
    FCClickMap* map = clickMapsFind(*this, name);
    if (map != nullptr && map->isAttached()) map->setInterval(milliseconds);
    return 0;
}

int FCScenario::nudgeClickMap(const char* name, bool move) {
    if (FCClickMap* map = clickMapsFind(*this, name)) map->requestNudge(move);
    return 0;
}

int FCScenario::clickMapX(const char* name) {
    FCClickMap* map = clickMapsFind(*this, name);
    return map != nullptr ? map->mouseX() : 0;
}

int FCScenario::clickMapY(const char* name) {
    FCClickMap* map = clickMapsFind(*this, name);
    return map != nullptr ? map->mouseY() : 0;
}

int FCScenario::ignoreClickMapZero(const char* name) {
    if (FCClickMap* map = clickMapsFind(*this, name)) map->setIgnoreZero();
    return 0;
}

int FCScenario::acceptClickMapZero(const char* name) {
    if (FCClickMap* map = clickMapsFind(*this, name)) map->clearIgnoreZero();
    return 0;
}

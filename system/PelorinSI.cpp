#include "system/PelorinSI.h"

#include "foundation/FCLock.h"
#include "platform/system/Debug.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

PelorinSI::~PelorinSI() { widget.reset(); }

void PelorinSI::addMembers(int a, int b, int c, int d, int e, int f) {
    for (int member : {a, b, c, d, e, f}) {
        if (member >= 0 && !members.contains(member)) members.append(member);
    }
}

void PelorinSI::setAction(int id, int p1, int p2, int p3, int p4) {
    action = id;
    params[0] = p1;
    params[1] = p2;
    params[2] = p3;
    params[3] = p4;
}

void PelorinSI::setText(const char* newText, int first, int second, int newLayer, int newId) {
    text = newText != nullptr ? newText : "";
    textValues[0] = first;
    textValues[1] = second;
    layer = newLayer;
    id = newId;
}

namespace {

// The widget kinds a set may own: panel, toggle panel, check box, slider.
constexpr int kFirstWidgetKind = 1;
constexpr int kLastWidgetKind = 4;
constexpr char kUnknownKindLine[] =
    "ERR)\x96\xA2\x92m\x82\xCC\x91I\x91\xF0\x83" "A\x83" "C\x83" "e\x83\x80\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82"
    "\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "BID:";

}  // namespace

void PelorinSI::destroyItem() {
    if (kind < kFirstWidgetKind || kind > kLastWidgetKind) {
        FCString line(kUnknownKindLine);
        line.appendFormat("%d", kind);
        pf::OutputDebugStringA(line.getText());
    }
    // Deleted whatever the kind: a widget kept after its set is gone would
    // stay on its layer for good.
    widget.reset();
    kind = -1;
}

namespace {

template <class Each>
void eachMember(const FCNList<int>& members, Each each) {
    auto* node = members.getFirstNode();
    for (int i = 0; i < members.getCount(); ++i, node = node->getNext()) each(node->value);
}

}  // namespace

void PelorinSI::updateGroup(FCLayerViewport& viewport) const {
    FCLock hold(viewport.getViewportLock());
    if (kind == kKindToggle) {
        // The toggle shows whether a member is the value: stepped on when
        // a member equals it and it is off, off when one differs and it is
        // on.
        if (widget == nullptr) return;
        eachMember(members, [&](int member) {
            const bool off = widget->getState() == 0;
            if ((member == value) == off) widget->setState(FCLayerSelectItem::kNextState, true);
        });
        return;
    }
    if (kind != kKindItems || layer < 0 || !viewport.isLayerInUse(layer)) return;
    FCLayerSurface* surface = viewport.getLayer(layer);
    eachMember(members, [&](int member) {
        const bool chosen = member == value;
        if (chosen && surface->isSelectItemEnabled(member))
            surface->disableSelectItem(member);
        else if (!chosen && !surface->isSelectItemEnabled(member))
            surface->enableSelectItem(member);
    });
}

// ScenarioObject: the common base of the named objects that the scenario
// object's registry (FCScenario) holds, types 102 to 111. Each kind answers
// for itself what the registry asks of an object by name: the engine object
// a lookup hands out, the word a refusal box uses for it, and what it does
// when it is linked to or unlinked from another object or a viewport, or
// moved. The defaults are those of a kind that does none of it.
#pragma once

#include "foundation/FCSignature.h"
#include "foundation/FCString.h"

class FCScenario;
class FCVWin;
class ScenarioObject;

// A link request between two names (linkObjects, unlinkObjects) as the
// object of the first name sees it: the second name holds the other object
// or, when that is null, the other window; otherKind is the object's type
// or the window's kind. a, b and c are the caller's values.
struct ScenarioLink {
    FCScenario& scenario;
    const char* name;
    const char* otherName;
    ScenarioObject* other;
    FCVWin* otherWindow;
    int otherKind;
    int a;
    int b;
    int c;
};

class ScenarioObject : public FCSignature {
public:
    explicit ScenarioObject(const char* name) : FCSignature(name) {}

    // The engine object that getObjectBody hands out; null by default.
    virtual void* objectBody();
    // The word for this kind of object in the box that refuses its name to
    // a click map, in the language of the run; empty by default.
    virtual FCString kindWord() const;
    // Links this object with the other object or window; nothing by
    // default.
    virtual void linkWith(const ScenarioLink& link);
    // Undoes linkWith; nothing by default.
    virtual void unlinkFrom(const ScenarioLink& link);
    // A viewport window (kind 5) was linked to this object; a is the
    // caller's first value. Nothing by default.
    virtual void attachToViewport(FCVWin& viewport, int a);
    // The viewport window was unlinked from this object; nothing by default.
    virtual void detachFromViewport(FCVWin& viewport);
    // Moves the object's origin to (x, y); false (by default) for a kind
    // that has no position.
    virtual bool placeAt(int x, int y);

protected:
    // Hands the link to the other side when that is a viewport, or a popup
    // viewport's client viewport, with the values 0; nothing otherwise.
    static void linkFromViewport(const ScenarioLink& link);
    // The same for unlinking.
    static void unlinkFromViewport(const ScenarioLink& link);
};

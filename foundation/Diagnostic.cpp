/*
 * Builds the texts of the exception family and shows them. Each derived constructor hands a
 * caption and a message to Diagnostic, which keeps its own copies; messages with a string id are
 * looked up in the language module when the exception is made, with the built-in text passed
 * along. Showing goes through the virtual getters and the virtual show(owner), so overrides take
 * effect whichever form of show is called.
 */
#include "foundation/Diagnostic.h"

#include <string>

#include "foundation/FCResource.h"

#include "platform/kernel/Clock.h"
#include "platform/controls/MessageBox.h"

// Japanese texts are written as code page 932 bytes, the form the engine
// keeps at run time, with the text itself in the comment above each one.
namespace {

// "メモリが足りません！"
constexpr char kNotEnoughMemory[] =
    "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I";
// "添え字が適正な範囲を超えています"
constexpr char kOutOfBound[] =
    "\x93Y\x82\xA6\x8E\x9A\x82\xAA\x93K\x90\xB3\x82\xC8\x94\xCD\x88\xCD\x82\xF0\x92\xB4"
    "\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7";
// "がロードできません"
constexpr char kCannotLoad[] = "\x82\xAA\x83\x8D\x81[\x83h\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// "シナリオが強制終了されました"
constexpr char kScenarioEnded[] =
    "\x83V\x83i\x83\x8A\x83I\x82\xAA\x8B\xAD\x90\xA7\x8FI\x97\xB9\x82\xB3\x82\xEA\x82\xDC"
    "\x82\xB5\x82\xBD";

// Their strings in the language module.
constexpr pf::UINT kNotEnoughMemoryId = 2040;
constexpr pf::UINT kOutOfBoundId = 2041;
constexpr pf::UINT kCannotLoadId = 2042;
constexpr pf::UINT kScenarioEndedId = 2043;

// Returns a std::string so that the text outlives the object that loadString returns.
std::string diagnosticText(pf::UINT id, const char* builtIn) { return FCResource::loadString(id, builtIn).getText(); }

constexpr char kSignalCaption[] = "Exception";

// The file name comes first because the Japanese text is the rest of the sentence; a null name
// leaves that text alone.
std::string moduleMessage(const char* moduleName) {
    std::string text = moduleName ? moduleName : "";
    return text + diagnosticText(kCannotLoadId, kCannotLoad);
}

}  // namespace

// Null is replaced first, since a std::string must not be built from a null pointer.
Diagnostic::Diagnostic(const char* caption, const char* message)
    : caption_(caption ? caption : ""), message_(message ? message : "") {}

Diagnostic::~Diagnostic() = default;

// Reads both texts through the getters, so a derived class can supply others.
void Diagnostic::show(pf::HWND owner) {
    pf::MessageBoxA(owner, getMessage(), getTitle(), pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
}

void Diagnostic::show() { show(nullptr); }

// The pointer belongs to the caption and may go stale once setTitle changes it.
const char* Diagnostic::getTitle() const { return caption_.c_str(); }

void Diagnostic::setTitle(const char* caption) {
    if (caption) caption_ = caption;
}

const char* Diagnostic::getMessage() const { return message_.c_str(); }

void Diagnostic::setMessage(const char* message) {
    if (message) message_ = message;
}

void Diagnostic::appendMessage(const char* text) {
    if (!text || !*text) return;
    // The joined text is built apart, so text may point into the present message. Storing it
    // through setMessage lets an override see appended text too.
    std::string joined = message_ + text;
    setMessage(joined.c_str());
}

// The temporary string lives until the base constructor has copied it, so passing its c_str is
// enough.
NotEnoughMemoryException::NotEnoughMemoryException(const char* caption)
    : Diagnostic(caption, diagnosticText(kNotEnoughMemoryId, kNotEnoughMemory).c_str()) {}
NotEnoughMemoryException::~NotEnoughMemoryException() = default;

OutOfBoundException::OutOfBoundException(const char* caption) : Diagnostic(caption, diagnosticText(kOutOfBoundId, kOutOfBound).c_str()) {}
OutOfBoundException::~OutOfBoundException() = default;

CannotOpenException::CannotOpenException(const char* fileName) : Diagnostic("cannot open", fileName) {}
CannotOpenException::~CannotOpenException() = default;

CannotReadException::CannotReadException(const char* fileName) : Diagnostic("cannot read", fileName) {}
CannotReadException::~CannotReadException() = default;

CannotWriteException::CannotWriteException(const char* fileName)
    : Diagnostic("cannot write", fileName) {}
CannotWriteException::~CannotWriteException() = default;

CannotLoadException::CannotLoadException(const char* moduleName)
    : Diagnostic("FCUlvex - load", moduleMessage(moduleName).c_str()) {}
CannotLoadException::~CannotLoadException() = default;

// The signals below share caption and empty message, so a handler tells them apart by their type
// alone.
TitleException::TitleException() : Diagnostic(kSignalCaption, "") {}
TitleException::~TitleException() = default;

ExitException::ExitException() : Diagnostic(kSignalCaption, "") {}
ExitException::~ExitException() = default;

LoadException::LoadException() : Diagnostic(kSignalCaption, "") {}
LoadException::~LoadException() = default;

LogLoadException::LogLoadException() : Diagnostic(kSignalCaption, "") {}
LogLoadException::~LogLoadException() = default;

ExitScenarioException::ExitScenarioException() : Diagnostic("ExitUlvexScenario", diagnosticText(kScenarioEndedId, kScenarioEnded).c_str()) {}
ExitScenarioException::~ExitScenarioException() = default;

// The owner is not used. A call of show() without an owner arrives here too, through the virtual
// call in the base class.
void ExitScenarioException::show(pf::HWND) { pf::Sleep(200); }

AbortDemoException::AbortDemoException() : Diagnostic("ulvex manager", "abort demo") {}
AbortDemoException::~AbortDemoException() = default;

// The exception family. A Diagnostic carries a caption naming where the
// failure arose ("FCString - append") and a message for the user, both
// multibyte texts in the active code page, and can show itself in a message
// box. The family also carries the engine's control-flow signals (return to
// the title, end the game, end the scenario, ...). Exceptions are thrown by
// value and caught by reference; every copy owns its own texts.
#pragma once

#include <string>

#include "platform/kernel/Types.h"

class Diagnostic {
public:
    // Null texts count as empty ones.
    Diagnostic(const char* caption, const char* message);
    Diagnostic(const Diagnostic&) = default;
    Diagnostic& operator=(const Diagnostic&) = default;
    virtual ~Diagnostic();

    // A task-modal, foreground OK box over owner: the message titled with
    // the caption.
    virtual void show(pf::HWND owner);
    // Shows through show(owner) with no owner, so an override of that form
    // serves this one too.
    virtual void show();
    virtual const char* getTitle() const;
    // A null text is ignored.
    virtual void setTitle(const char* caption);
    virtual const char* getMessage() const;
    // A null text is ignored.
    virtual void setMessage(const char* message);
    // Appends through setMessage; a null or empty text is ignored.
    virtual void appendMessage(const char* text);

private:
    std::string caption_;
    std::string message_;
};

// "メモリが足りません！" under the caller's caption.
class NotEnoughMemoryException : public Diagnostic {
public:
    explicit NotEnoughMemoryException(const char* caption);
    ~NotEnoughMemoryException() override;
};

// "添え字が適正な範囲を超えています" under the caller's caption.
class OutOfBoundException : public Diagnostic {
public:
    explicit OutOfBoundException(const char* caption);
    ~OutOfBoundException() override;
};

// Caption "cannot open", message the file name.
class CannotOpenException : public Diagnostic {
public:
    explicit CannotOpenException(const char* fileName);
    ~CannotOpenException() override;
};

// Caption "cannot read", message the file name.
class CannotReadException : public Diagnostic {
public:
    explicit CannotReadException(const char* fileName);
    ~CannotReadException() override;
};

// Caption "cannot write", message the file name.
class CannotWriteException : public Diagnostic {
public:
    explicit CannotWriteException(const char* fileName);
    ~CannotWriteException() override;
};

// Caption "FCUlvex - load", message the module name and "がロードできません".
class CannotLoadException : public Diagnostic {
public:
    explicit CannotLoadException(const char* moduleName);
    ~CannotLoadException() override;
};

// Return to the title. Caption "Exception", empty message.
class TitleException : public Diagnostic {
public:
    TitleException();
    ~TitleException() override;
};

// End the game. Caption "Exception", empty message.
class ExitException : public Diagnostic {
public:
    ExitException();
    ~ExitException() override;
};

// Carry out a pending load. Caption "Exception", empty message.
class LoadException : public Diagnostic {
public:
    LoadException();
    ~LoadException() override;
};

// Carry out a pending log load. Caption "Exception", empty message.
class LogLoadException : public Diagnostic {
public:
    LogLoadException();
    ~LogLoadException() override;
};

// The scenario is being ended. Caption "ExitUlvexScenario", message
// "シナリオが強制終了されました". Showing it shows nothing: it waits 200 ms,
// so a handler that shows every Diagnostic stays silent for this one.
class ExitScenarioException : public Diagnostic {
public:
    ExitScenarioException();
    ~ExitScenarioException() override;

    using Diagnostic::show;
    void show(pf::HWND owner) override;
};

// A running demo is aborted. Caption "ulvex manager", message "abort demo".
class AbortDemoException : public Diagnostic {
public:
    AbortDemoException();
    ~AbortDemoException() override;
};

// FCScenarioEditStringsPackage: what the scenario object's text-edit dialog
// works on: the string that receives the edited text, the text the edit
// starts with and the dialog's title. It points to them and owns none; it
// lives on the stack of the call that shows the dialog.
#pragma once

class FCString;

class FCScenarioEditStringsPackage {
public:
    // Every pointer null.
    FCScenarioEditStringsPackage() = default;
    virtual ~FCScenarioEditStringsPackage();

    FCString* getTarget() const { return target_; }
    void setTarget(FCString* target) { target_ = target; }
    const char* getInitialText() const { return initialText_; }
    void setInitialText(const char* text) { initialText_ = text; }
    const char* getTitle() const { return title_; }
    void setTitle(const char* title) { title_ = title; }

private:
    FCString* target_ = nullptr;
    const char* initialText_ = nullptr;
    const char* title_ = nullptr;
};

// FCScenarioRegisterNamePackage: what the scenario object's name dialog
// works on: the scenario object whose string registers it edits, the
// dialog's title (null: the template's) and the indices of the four string
// registers A, B, C and D. It lives on the stack of the call that shows the
// dialog.
#pragma once

class FCScenario;

class FCScenarioRegisterNamePackage {
public:
    // Every value zero, no title.
    FCScenarioRegisterNamePackage() = default;
    virtual ~FCScenarioRegisterNamePackage();

    void setTitle(const char* title) { title_ = title; }
    void set(FCScenario* scenario, int registerA, int registerB, int registerC, int registerD) {
        scenario_ = scenario;
        registerA_ = registerA;
        registerB_ = registerB;
        registerC_ = registerC;
        registerD_ = registerD;
    }

    FCScenario* getScenario() const { return scenario_; }
    const char* getTitle() const { return title_; }
    int getRegisterA() const { return registerA_; }
    int getRegisterB() const { return registerB_; }
    int getRegisterC() const { return registerC_; }
    int getRegisterD() const { return registerD_; }

private:
    FCScenario* scenario_ = nullptr;
    const char* title_ = nullptr;
    int registerA_ = 0;
    int registerB_ = 0;
    int registerC_ = 0;
    int registerD_ = 0;
};

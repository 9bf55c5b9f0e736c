// PelorinQuestionState: the system object's select views that the script
// made (PelorinSystemSelectView.cpp) and its question object
// (PelorinSystemQuestion.cpp, PelorinSystemQuestionWait.cpp,
// PelorinSystemSIQuestion.cpp), both made by screens/' makers.
#pragma once

#include <memory>
#include <vector>

#include "system/SystemServices.h"

class PelorinQuestionState {
public:
    std::vector<std::unique_ptr<SystemServices::SelectView>> scriptViews;
    std::unique_ptr<SystemServices::Question> question;
};

// UxQuestion: the question object the system object holds: the answers of
// the question being asked (an id and a text each, in the order added),
// its caption, the style that DEFSELECT sets and the print area the
// answers are printed through. Made through SystemServices' maker, which
// ScreensStartup installs.
#pragma once

#include <memory>
#include <vector>

#include "foundation/FCIdString.h"
#include "foundation/FCString.h"
#include "system/SystemServices.h"

class UxQuestion : public SystemServices::Question {
public:
    UxQuestion() = default;
    UxQuestion(const UxQuestion&) = delete;
    UxQuestion& operator=(const UxQuestion&) = delete;

    static std::unique_ptr<SystemServices::Question> make();

    void init(const char* caption) override;
    const FCString& caption() const override { return caption_; }
    void add(int id, const char* text) override;
    int count() const override { return static_cast<int>(answers_.size()); }
    int getAnswerIdAt(int position) const override;
    int findAnswer(int id) const override;
    bool getAnswerAt(int position, FCString* fields) const override;
    void initPrintArea(const char* hitName) override;
    void printAnswers(FCLayerSurface& layer, int x, int y, int lineStep) override;
    SystemServices::QuestionStyle& style() override { return style_; }

    const FCString& getHitName() const { return hitName_; }

private:
    std::vector<FCIdString> answers_;
    FCString caption_;
    FCString hitName_;
    SystemServices::QuestionStyle style_;
};

// UxQuestion: the question object the system object holds: the answers of
// the question being asked (an id and a text each, in the order added),
// its caption and note, the look that DEFSELECT sets (background, answer
// button images, text area, offsets, line step, font and colours, kept in
// the style the system's question run reads) and the print area
// "UxQuestion.pa" the answers are printed through. Made through
// SystemServices' maker, which ScreensStartup installs.
#pragma once

#include <memory>
#include <vector>

#include "foundation/FCIdString.h"
#include "foundation/FCString.h"
#include "foundation/FontProperty.h"
#include "system/SystemServices.h"

class scobjPrintArea;

class UxQuestion : public SystemServices::Question {
public:
    // The print area's scenario name.
    static constexpr char kPrintAreaName[] = "UxQuestion.pa";
    // The style's defaults: line step, print flags, font.
    static constexpr int kDefaultLineStep = 20;
    static constexpr pf::DWORD kDefaultPrintFlags = 256;

    // Defaults as above (the face message 2 of the table), then the print
    // area made.
    UxQuestion();
    // The print area released.
    ~UxQuestion() override;
    UxQuestion(const UxQuestion&) = delete;
    UxQuestion& operator=(const UxQuestion&) = delete;

    static std::unique_ptr<SystemServices::Question> make();

    // The print area made anew, the answers emptied, note and caption kept
    // (null: empty).
    void init(const char* caption, const char* note) override;
    const FCString& caption() const override { return caption_; }
    const FCString& note() const { return note_; }
    // A null text only answers the count; else the answer appended. The
    // count.
    int addAnswer(int id, const char* text) override;
    int count() const override { return static_cast<int>(answers_.size()); }
    int getAnswerIdAt(int position) const override;
    // The first position of the id.
    int findAnswer(int id) const override;
    bool getAnswerAt(int position, FCString* fields) const override;
    // The style onto the print area: line height (the line step when above
    // 0), background index 0, the print flags into the layout flags, the
    // font and slot 0's colours; linked to the scenario object of that name
    // and drawing through its target's palette.
    void initPrintArea(const char* hitName) override;
    // Each answer in list order from the print area's corner (x, y) of the
    // layer, lineStep apart, line by line; nothing without a print area or
    // for a point outside the layer.
    void printAnswers(FCLayerSurface& layer, int x, int y, int lineStep) override;
    SystemServices::QuestionStyle& style() override { return style_; }

    // The background picture and its place.
    void setBackground(const char* file, int x, int y);
    // Image 0 to 8 (1 and above also mark per-answer images); others are
    // ignored.
    void setButtonImage(const char* file, int index);
    // The image of the index when it is given, else image 0.
    const FCString& buttonImage(int index) const { return style_.panel(index); }
    // The font's face, flags (the print flags), weight, line pitch (the
    // line step), size, character set, pitch and colours.
    void setStyle(const FontProperty& font);
    scobjPrintArea* printArea() const { return printArea_.get(); }

private:
    void createPrintArea();

    FCString note_;
    FCString caption_;
    std::vector<FCIdString> answers_;
    std::unique_ptr<scobjPrintArea> printArea_;
    SystemServices::QuestionStyle style_;
};

/*
 * Holds the answers, caption and look of a question and draws the answers as text onto a layer.
 * Answers are kept in the order added, and duplicate ids are allowed. The look is collected in one
 * style record and reaches the print area only through initPrintArea. As init makes a new print
 * area with default settings, the working order is init, addAnswer, initPrintArea and then
 * printAnswers; style changes made after initPrintArea need another call to it.
 */
#include "screens/UxQuestion.h"

#include <climits>
#include <string>

#include "foundation/FCMessageTable.h"
#include "host/scobjPrintArea.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/UxPrintData.h"

namespace {

// The print area's colour slot of the answers.
constexpr int kQuestionTextSlot = 0;
// A new print area: its rectangle, line height, font (size, weight,
// style, pitch and family, character set, face: message 1) and colour.
constexpr int kAreaWidth = 640;
constexpr int kAreaHeight = 200;
constexpr int kAreaLineHeight = 26;
constexpr int kAreaFontSize = 24;
constexpr int kAreaFontWeight = 400;
constexpr int kAreaFontPitch = 1;
constexpr int kAreaFontCharset = 134;
constexpr int kAreaFaceMessage = 1;
constexpr pf::COLORREF kAreaWhite = 0xFFFFFF;
// The style's font: size 18, weight 400, pitch 2, charset 128, face
// message 2, white text without outline.
constexpr int kStyleFontSize = 18;
constexpr int kStyleFontWeight = 400;
constexpr int kStyleFontPitch = 2;
constexpr int kStyleFontCharset = 128;
constexpr int kStyleFaceMessage = 2;
// The prepare results of a print job: nothing, the text used up, a line
// break follows; newLine's page overflow.
constexpr int kPrepareNothing = 0;
constexpr int kPrepareLineBreak = 2;
constexpr int kNewLineOverflow = 2;

}  // namespace

UxQuestion::UxQuestion() {
    style_.font.init(FCMessageTable::get(kStyleFaceMessage, 0).getText(), kStyleFontWeight, kStyleFontSize,
                     kDefaultLineStep, kStyleFontPitch, kStyleFontCharset, kDefaultPrintFlags, 0xFFFFFF, 0);
    // Line step and colours are stored a second time beside the font, because initPrintArea reads
    // them from these fields and not from the font.
    style_.lineStep = kDefaultLineStep;
    style_.colours[0] = 0xFFFFFF;
    style_.colours[1] = 0;
    createPrintArea();
}

UxQuestion::~UxQuestion() {
    if (printArea_ != nullptr) printArea_->release();
}

std::unique_ptr<SystemServices::Question> UxQuestion::make() { return std::make_unique<UxQuestion>(); }

void UxQuestion::createPrintArea() {
    // The old area is released before the new one is constructed: both carry the same name, and
    // the assignment below destroys the old object only after the new one exists.
    if (printArea_ != nullptr) printArea_->release();
    printArea_ = std::make_unique<scobjPrintArea>(kPrintAreaName, 0);
    FCPrintArea* area = printArea_->getArea();
    // Without an inner area the object is kept but left without settings; initPrintArea and
    // printAnswers check for this again.
    if (area == nullptr) return;
    area->setArea(FCRect(0, 0, kAreaWidth, kAreaHeight));
    area->setPosition(FCPoint(0, 0));
    area->setLinePitch(kAreaLineHeight);
    area->setBackgroundIndex(0);
    area->setFont(kAreaFontSize, kAreaFontWeight, 0, kAreaFontPitch, kAreaFontCharset,
                  FCMessageTable::get(kAreaFaceMessage, 0).getText());
    area->setTextColor(kQuestionTextSlot, kAreaWhite);
    // A starting link only; initPrintArea links the area to the name its caller gives.
    printArea_->linkTo("hit");
    area->setGlyphMode(true);
}

void UxQuestion::init(const char* caption, const char* note) {
    // This drops the font, colours and layout flags that initPrintArea set. The style itself
    // survives, so calling initPrintArea again brings the look back.
    createPrintArea();
    answers_.clear();
    note_ = note != nullptr ? note : "";
    caption_ = caption != nullptr ? caption : "";
}

int UxQuestion::addAnswer(int id, const char* text) {
    // Ids are not checked for duplicates; findAnswer gives the first position of a repeated one.
    if (text == nullptr) return count();
    FCIdString answer;
    answer = text;
    answer.setId(id);
    answers_.push_back(answer);
    return count();
}

int UxQuestion::getAnswerIdAt(int position) const {
    return position >= 0 && position < count() ? answers_[static_cast<std::size_t>(position)].getId() : -1;
}

int UxQuestion::findAnswer(int id) const {
    for (int i = 0; i < count(); ++i) {
        if (answers_[static_cast<std::size_t>(i)].getId() == id) return i;
    }
    return -1;
}

bool UxQuestion::getAnswerAt(int position, FCString* fields) const {
    // On a bad position the caller's fields stay untouched. Otherwise the array must have room for
    // kAnswerFields strings.
    if (position < 0 || position >= count()) return false;
    // Cleared first so that an answer with few fields leaves no values from an earlier call
    // behind.
    for (int k = 0; k < kAnswerFields; ++k) fields[k] = "";
    PelorinSystem::splitParam(answers_[static_cast<std::size_t>(position)], fields, kAnswerFields, ";", false, " ");
    // Spaces after a field go too.
    for (int k = 0; k < kAnswerFields; ++k) {
        std::string field = fields[k].getText();
        while (!field.empty() && field.back() == ' ') field.pop_back();
        fields[k] = field.c_str();
    }
    return true;
}

void UxQuestion::setBackground(const char* file, int x, int y) {
    style_.frame = file != nullptr ? file : "";
    style_.x = x;
    style_.y = y;
}

void UxQuestion::setButtonImage(const char* file, int index) {
    if (index < 0 || index >= SystemServices::QuestionStyle::kPanels) return;
    style_.panels[index] = file != nullptr ? file : "";
    // The mark is set even when the file is null, and nothing here takes it back.
    if (index >= 1) style_.flags |= SystemServices::QuestionStyle::kPanelPerAnswer;
}

void UxQuestion::setStyle(const FontProperty& font) {
    // Takes effect on the print area at the next initPrintArea. Line step and colours are copied
    // out of the font because that method reads them from the style.
    style_.font = font;
    style_.lineStep = font.linePitch;
    style_.colours[0] = font.textColour;
    style_.colours[1] = font.outlineColour;
}

void UxQuestion::initPrintArea(const char* hitName) {
    FCPrintArea* area = printArea_ != nullptr ? printArea_->getArea() : nullptr;
    if (area == nullptr) return;
    const FontProperty& font = style_.font;
    // A line step of 0 or less leaves the area's own line height, which is 26 after
    // createPrintArea.
    if (style_.lineStep > 0) area->setLinePitch(style_.lineStep);
    area->setBackgroundIndex(0);
    // Flags are added to those present, so flags of an earlier style last until the area is made
    // anew.
    area->setLayoutFlags(area->getLayoutFlags() | font.flags);
    area->setFont(font.size, font.weight, 0, font.pitchAndFamily, font.charset, font.face.getText());
    // Style colours are written as 0xRRGGBB while a COLORREF has red in the low byte: red 0xFF0000
    // becomes 0x0000FF.
    area->setTextColor(kQuestionTextSlot, PelorinSystem::rrggbb2colorref(style_.colours[0]));
    area->setOutlineColor(kQuestionTextSlot, PelorinSystem::rrggbb2colorref(style_.colours[1]));
    printArea_->linkTo(hitName != nullptr ? hitName : "");
    area->setGlyphMode(true);
}

void UxQuestion::printAnswers(FCLayerSurface& layer, int x, int y, int lineStep) {
    FCPrintArea* area = printArea_ != nullptr ? printArea_->getArea() : nullptr;
    if (area == nullptr) return;
    const int width = layer.getSurface().width();
    const int height = layer.getSurface().height();
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    area->setArea(FCRect(x, y, width, height));
    if (!area->setLayer(&layer, false)) return;
    // The layer draws its 8-bit pixels as nibble levels: the glyphs go in
    // as coverage levels of the text colour's entries.
    area->setGlyphMode(true);
    area->setColorIndex(kQuestionTextSlot);
    const std::uint32_t* overlay = style_.extra;
    // The overlay is set up only when both of its last two values are above 0.
    if (overlay[1] > 0 && overlay[2] > 0)
        area->setOverlayOutput(overlay[0], static_cast<int>(overlay[1]), static_cast<int>(overlay[2]));
    for (int n = 0; n < count(); ++n) {
        // The place depends on the answer's number alone: with y 50 and lineStep 20 the third
        // answer starts at 90, however many lines the earlier ones took.
        area->setPosition(FCPoint(x, y + n * lineStep));
        UxPrintData job(area);
        job.updatePalette();
        job.setText(answers_[static_cast<std::size_t>(n)].getText());
        for (;;) {
            // A result of 0 ends the answer without printing, 1 prints the last piece and ends,
            // and 2 prints, breaks the line and goes round again. When the new line overflows the
            // page, printing goes on from the area's home position.
            const int prepared = job.prepare();
            FCRect dirty;
            if (prepared != kPrepareNothing) job.printNext(dirty, INT_MAX);
            if (prepared != kPrepareLineBreak) break;
            if (job.newLine() == kNewLineOverflow) area->home();
        }
    }
    area->home();
}

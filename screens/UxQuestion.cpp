#include "screens/UxQuestion.h"

#include "foundation/FCLock.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

// The print area's colour slot of the answers.
constexpr int kQuestionTextSlot = 0;

}  // namespace

std::unique_ptr<SystemServices::Question> UxQuestion::make() { return std::make_unique<UxQuestion>(); }

void UxQuestion::init(const char* caption) {
    answers_.clear();
    caption_ = caption != nullptr ? caption : "";
}

void UxQuestion::add(int id, const char* text) {
    FCIdString answer;
    answer = text != nullptr ? text : "";
    answer.setId(id);
    answers_.push_back(answer);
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
    if (position < 0 || position >= count()) return false;
    for (int k = 0; k < kAnswerFields; ++k) fields[k] = "";
    PelorinSystem::splitParam(answers_[static_cast<std::size_t>(position)], fields, kAnswerFields, ";", false, " ");
    return true;
}

void UxQuestion::initPrintArea(const char* hitName) { hitName_ = hitName != nullptr ? hitName : ""; }

void UxQuestion::printAnswers(FCLayerSurface& layer, int x, int y, int lineStep) {
    FCPrintArea area;
    if (!area.setLayer(&layer, false)) return;
    // The layer draws its 8-bit pixels as nibble levels: the glyphs go in
    // as coverage levels of the text colour's entries, so that a covered
    // pixel shows the colour whole (plain text would come out as the
    // lowest level, all but transparent).
    area.setGlyphMode(true);
    area.setArea(FCRect(0, 0, layer.getSurface().width(), layer.getSurface().height()));
    const FontProperty& font = style_.font;
    area.setFont(font.size, font.weight, -1, font.pitchAndFamily, font.charset, font.face.getText());
    area.setTextColor(kQuestionTextSlot, PelorinSystem::rrggbb2colorref(style_.colours[0]));
    area.setOutlineColor(kQuestionTextSlot, PelorinSystem::rrggbb2colorref(style_.colours[1]));
    area.setColorIndex(kQuestionTextSlot);
    for (int i = 0; i < count(); ++i)
        area.printAt(answers_[static_cast<std::size_t>(i)].getText(), x, y + i * lineStep, false);
}

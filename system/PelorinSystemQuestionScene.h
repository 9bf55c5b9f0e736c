// PelorinSystem::QuestionScene: what one question puts on the screen (its
// panels, the layers it made, the companion layer) and the modes it sets
// (the situation code, the controls' question mode), and takes away again:
// in steps, with its fades, at the question's normal end, and at once,
// without waiting for any fade, when an exception leaves the question.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "system/PelorinSystem.h"

struct PelorinSystem::QuestionScene {
    // What the wait's extra word asks for at the end: the title, quit.
    static constexpr int kTitle = 1;
    static constexpr int kQuit = 2;

    // A panel of the three-state picture (with maskFromPicture its hit
    // mask from the first third, the top-left colour transparent), put on
    // the layer as the item at (x, y), disabled unless enabled, and kept
    // until the question ends. Nothing for a picture that is missing or
    // does not load.
    void addPanel(const char* picture, bool maskFromPicture, int layer, int item, int x, int y, bool enabled);

    QuestionScene(PelorinSystem& owner, const QuestionParams& question);
    // What finish has not done, done at once.
    ~QuestionScene();
    QuestionScene(const QuestionScene&) = delete;
    QuestionScene& operator=(const QuestionScene&) = delete;

    // The controls in question mode and the situation code 2.
    void enter();
    // The normal end: the situation code back, the input flushed, the
    // controls out of question mode; then the companion layer (when
    // visible) faded to 0 and, with kQuestionReleaseCompanion, released.
    // With together the companion and the own layers fade out at once
    // over fadeOut, else the companion first over its own time and the
    // own layers after it; the panels are destroyed, and the own layers
    // released when release is set (they fade only then).
    void finish(int fadeOut, bool release, bool together);

    PelorinSystem& system;
    const QuestionParams& params;
    std::vector<std::unique_ptr<SystemServices::SelectItem>> panels;
    // The layers the question made (155 and 156, or the answer layers).
    std::vector<int> ownLayers;
    // The frame's delta entrance runs.
    bool delta = false;

private:
    // The situation code, the input and the controls, once.
    void leave();
    bool companionVisible() const;
    void releaseCompanion();

    // The question's action context while it is entered.
    std::optional<ActionContextScope> context_;
    bool entered_ = false;
    bool left_ = false;
    bool done_ = false;
};

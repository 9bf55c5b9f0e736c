/*
 * Blends the previous frame into the current one for a trail, then keeps the result as the next
 * previous frame.
 */
#include "effects/MotionBlur.h"

void MotionBlur::set(int level, const FCVSurface24* source) {
    if (level == level_ || source == nullptr) return;
    if (level == 0 && level_ > 0) {
        work_.create(kIdleSide, kIdleSide);
    } else if (work_.getWidth() != source->getWidth() || work_.getHeight() != source->getHeight()) {
        work_.create(source->getWidth(), source->getHeight());
    }
    level_ = level;
}

void MotionBlur::apply(FCVSurface24& background) {
    if (level_ <= 0) return;
    if (valid_) work_.blend(background, 0, 0, 0, 0, work_.getWidth(), work_.getHeight(), level_);
    // Copied after the blend, so the kept frame carries older trails along.
    background.bltAll(work_);
    valid_ = true;
}

// UxSpriteManager: the one global sprite manager, which hands out the
// sprites that layers play and takes them back.
//
// For now there is no kind of sprite to hand out: acquire gives null, and a
// layer adds no sprite animation.
#pragma once

#include "viewport/LayerAnimationSources.h"

class UxSpriteManager : public LayerSpriteManager {
public:
    // The global instance.
    static UxSpriteManager& instance();

    LayerSprite* acquire() override;
    // Deletes the sprite.
    void release(LayerSprite* sprite) override;
    // The empty name.
    const char* defaultName() const override;
};

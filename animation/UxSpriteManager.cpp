#include "animation/UxSpriteManager.h"

UxSpriteManager& UxSpriteManager::instance() {
    static UxSpriteManager manager;
    return manager;
}

LayerSprite* UxSpriteManager::acquire() { return nullptr; }

void UxSpriteManager::release(LayerSprite* sprite) { delete sprite; }

const char* UxSpriteManager::defaultName() const { return ""; }

/*
 * Defines the constructors and destructors here because the unique_ptr members need the full types
 * that the header only forward-declares.
 */
#include "system/PelorinMessageState.h"

#include "message/PelorinMessageParam.h"
#include "surface/FCVSurface.h"

PelorinMessageState::IntelligentNameAreaData::IntelligentNameAreaData() = default;
PelorinMessageState::IntelligentNameAreaData::~IntelligentNameAreaData() = default;

PelorinMessageState::PelorinMessageState(PelorinSystem& system) : voiceDirection(system) {}
PelorinMessageState::~PelorinMessageState() = default;

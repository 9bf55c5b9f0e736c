/*
 * Keeps the installed maker in one atomic, so threads can swap and read it without a lock.
 */
#include "viewport/LayerPrintArea.h"

#include <atomic>

namespace {

std::atomic<LayerPrintArea::Maker> installedMaker{nullptr};

}  // namespace

// Returns the maker it replaces, null on the first call.
LayerPrintArea::Maker LayerPrintArea::install(Maker maker) { return installedMaker.exchange(maker); }

LayerPrintArea::Maker LayerPrintArea::maker() { return installedMaker.load(); }

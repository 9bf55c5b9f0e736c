// The scheduler's shows, hides and layer filters, which its part
// AsyncShowHideLayers answers.
#include "effects/UxAsyncSubsystem.h"

// Passes each request with its arguments unchanged to showHide_, which does the work. Nothing here
// takes lock_, uses the effect slots or returns a result, so a caller learns nothing about the
// outcome from these calls.
void UxAsyncSubsystem::showLayer(int l0, int l1, int l2, int l3, int l4, int l5) {
    showHide_.showLayer(l0, l1, l2, l3, l4, l5);
}
void UxAsyncSubsystem::hideLayer(int l0, int l1, int l2, int l3, int l4, int l5) {
    showHide_.hideLayer(l0, l1, l2, l3, l4, l5);
}
void UxAsyncSubsystem::initShowHide() { showHide_.initShowHide(); }
void UxAsyncSubsystem::addShow(int layer, int level) { showHide_.addShow(layer, level); }
void UxAsyncSubsystem::addHide(int layer) { showHide_.addHide(layer); }
void UxAsyncSubsystem::execShowHide() { showHide_.execShowHide(); }
void UxAsyncSubsystem::layerFilter(UxAdvSystem* system, FCXList<UxFilterParams>* filters) {
    showHide_.layerFilter(system, filters);
}

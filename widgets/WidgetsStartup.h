// WidgetsStartup: installs what the lower folders need from widgets/
// (SurfaceServices: the file chooser, FCFileDialog, that an FCDib asks when
// it is given no file name; FoundationServices: the overwrite question of a
// file copy and the progress dialogs of the archive builder; AudioServices:
// the dialog that chooses the wave-out device; HostServices: the popup
// menus of the engine manager, FCMenu, and the modal dialogs of the
// scenario object, FCDialog; EffectsServices: the screen recorder's
// compressor choice, UxCompressorDialog; MessageServices: the backlog's
// line items, FCLSIConditionPanel). The engine
// installs it when it is loaded; a test program that links the widget
// library calls install itself.
#pragma once

class WidgetsStartup {
public:
    static void install();
};

// UxCompressorDialog: the choice of the screen recorder's video compressor,
// as the system's compressor dialog offered it: the encoders the AVI
// writer has (the first, uncompressed frames, chosen at first), the
// quality (0 to 100), a key frame every n frames and a data rate in
// kilobytes a second, each offered only for an encoder that uses it.
// WidgetsStartup installs it as effects/'s compressor chooser.
#pragma once

#include "platform/controls/Dialog.h"
#include "platform/movie/AviWriter.h"

class UxCompressorDialog {
public:
    // The template's name and its items.
    static constexpr const char* kTemplateName = "CompressorChooser";
    static constexpr int kEncoderList = 1001;
    static constexpr int kQuality = 1002;
    static constexpr int kKeyFrameCheck = 1003;
    static constexpr int kKeyFrames = 1004;
    static constexpr int kDataRateCheck = 1005;
    static constexpr int kDataRate = 1006;

    // Runs the dialog modally over the owner, starting from the choice;
    // true with the choice filled in (quality -1 for an encoder without
    // one; key frames and data rate 0 unless checked), false when
    // cancelled (the choice unchanged).
    static bool choose(pf::HWND owner, pf::AviCompression& choice);

private:
    static pf::INT_PTR compressorDialogProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam,
                                            pf::LPARAM lParam);
};

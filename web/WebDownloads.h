// WebDownloads: the download manager as the folders below see it: adv/'s
// download items (the installer waits for, cancels and applies them) and
// effects/' download reader (the progress view draws them).
#pragma once

#include <memory>

#include "adv/AdvServices.h"

class WebDownloads {
public:
    static void install();
    // A new manager of eight slots, as the system gets it.
    static std::unique_ptr<AdvServices::DownloadManager> make();
};

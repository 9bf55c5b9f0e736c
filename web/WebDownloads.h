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
    // The key number that descrambles the system's later resource
    // downloads (action 354 with p1 -2), kept by its manager: 0 for a
    // system without web/'s manager, where setting it does nothing.
    static int keyNumber(UxAdvSystem& system);
    static void setKeyNumber(UxAdvSystem& system, int key);
};

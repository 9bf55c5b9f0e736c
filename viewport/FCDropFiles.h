// FCDropFiles: reads the files of one drop (WM_DROPFILES) one name at a time,
// forwards or backwards, and finishes the drop when done.
#pragma once

#include "platform/windows/DragDrop.h"

class FCDropFiles {
public:
    static constexpr int kNameSize = 300;

    FCDropFiles() = default;
    // release.
    ~FCDropFiles();
    FCDropFiles(const FCDropFiles&) = delete;
    FCDropFiles& operator=(const FCDropFiles&) = delete;

    // Finishes a previous drop and takes this one: the first file next,
    // the number of files, the drop point. DragQueryPoint's result.
    pf::BOOL set(pf::HDROP drop);
    // The next file's name (at most 299 bytes), or null after the last and
    // without a drop. The text stays until the next call.
    const char* next();
    // The file before the one next would give, stepping back; null at the
    // first and without a drop.
    const char* previous();
    // DragFinish on a held drop, which is then forgotten.
    void release();

    pf::HDROP getDrop() const { return drop_; }
    int getFileCount() const { return fileCount_; }
    int getIndex() const { return index_; }
    const pf::POINT& getPoint() const { return point_; }

private:
    const char* read(int index);

    pf::HDROP drop_ = nullptr;
    int fileCount_ = 0;
    int index_ = 0;
    char name_[kNameSize] = {};
    pf::POINT point_{0, 0};
};

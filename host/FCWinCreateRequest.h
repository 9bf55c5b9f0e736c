// FCWinCreateRequest: a window request from the scenario thread to the
// engine manager's UI thread. send waits for the previous request to end,
// posts this one and waits until the UI thread has served it.
#pragma once

#include "host/FCWinCreateRecord.h"

class FCUlvex;

class FCWinCreateRequest {
public:
    explicit FCWinCreateRequest(FCUlvex* manager) : manager_(manager) {}
    virtual ~FCWinCreateRequest() = default;
    FCWinCreateRequest(const FCWinCreateRequest&) = delete;
    FCWinCreateRequest& operator=(const FCWinCreateRequest&) = delete;

    // fill, then submit. A picture argument below 256 is a fill colour,
    // anything else a picture file name. The window made (or the existing
    // one of that name); null when none was made. Raises
    // ExitScenarioException when a quit is asked while the game window is
    // minimised.
    FCVWin* send(const char* name, int kind, const char* parentName, int visible, const FCRect& rect,
                 const char* imageOrColour, int extra, int dragFlag);
    // The record's fields from the arguments (as send).
    void fill(const char* name, int kind, const char* parentName, int visible, const FCRect& rect,
              const char* imageOrColour, int extra, int dragFlag);
    // Posts the record as it stands and waits for the UI thread's answer.
    // Without a running UI thread it returns null at once.
    FCVWin* submit();

    FCWinCreateRecord& getRecord() { return record_; }
    FCVWin* getResult() const { return result_; }

private:
    FCUlvex* manager_;
    FCVWin* result_ = nullptr;
    FCWinCreateRecord record_;
};

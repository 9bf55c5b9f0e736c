// AdvSystemHost: the adventure system's dealings with its host: the host
// window's requests, the recollection mode, the resource downloads applied
// into the patch folder, the server calls and the client id, the progress
// bars, the resource folders and picture names, the developers' register
// view and the start-up steps.
#pragma once

#include <atomic>
#include <memory>
#include <set>
#include <vector>

#include "adv/AdvServices.h"
#include "adv/AdvSystemContext.h"
#include "adv/host/ProgressSlot.h"
#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class AdvSystemHost {
public:
    // Server address slots.
    static constexpr int kServerAddresses = 8;
    // Answers of a statistics query: items[i] = {key1's i-th, key2's i-th}.
    static constexpr int kStatisticsItems = 11;
    static constexpr int kProgressSlots = 8;

    // The download manager is made for the system.
    explicit AdvSystemHost(const AdvSystemContext& context);

    AdvSystemHost(const AdvSystemHost&) = delete;
    AdvSystemHost& operator=(const AdvSystemHost&) = delete;

    // The system's members of the same names answer from here (see
    // UxAdvSystem.h for what each does).
    bool isFullScreen() const;
    void fullScreenViewRequest();
    void windowViewRequest();
    void gameClearNotify();
    static int splitString(std::set<int>& out, const char* text, const char* separators, const char* rangeCharacters);
    int waitResload(int slot, bool flush, int kind);
    void appendClientId(FCString& out, const char* prefix) const;
    void setRegisterClient(bool on);
    void setServerAddress(int slot, const char* address);
    const FCString& getServerAddress(int slot) const;
    static bool callServerApi(FCString& out, const char* address, const std::vector<AdvServices::FormField>& body);
    int registerClient(const char* address);
    bool getSelectStatistics(int question, pf::ULONG items[kStatisticsItems][2]);
    bool setSelectStatistics(int question, int answer);
    int initProgress(int billboard, int x, int y, const char* background, int barX, int barY, const char* bar);
    void execProgress(int slot, int position, int total);
    void exitProgress(int slot);
    void getFolder(int kind, FCString& out, int a, int b) const;
    void createCgResFilename(FCString& out, int n) const;
    void createCgFilename(FCString& out, int n) const;
    void createDltFilename(FCString& out, int n) const;
    void createDltProxyFilename(FCString& out, int n) const;
    void createMaskFilename(FCString& out, int n) const;
    bool isExistCgFile(int n) const;
    void prepareGaiji(const char* fontFile);
    void debugRegView(int start, int layer);
    void initScenario(pf::ULONG flags, int a, int b);

    bool isRecollection() const { return recollection_; }
    void enterRecollection() { recollection_ = true; }
    void leaveRecollection() { recollection_ = false; }
    int getRegViewStart() const { return regViewStart_; }
    AdvServices::DownloadManager* getDownloadManger() { return downloads_.get(); }
    const FCString& getClientId() const { return clientId_; }
    bool isValidClientId() const { return !clientId_.isEmpty(); }
    pf::ULONG getUserSettingsKey() const { return userSettingsKey_; }

    // The game's host window (null without one).
    pf::HWND hostWindow() const;
    // waitResload with a bound on each wait for a download thread (−1:
    // none).
    int settleDownloads(int slot, bool flush, int kind, int waitLimit);
    // Reads of the game's "kbq\" and "res\" look in "patch\" of the user-data
    // folder first (the files applied downloads put there), from the start
    // of the scenario to the system's end.
    void installPatchOverlay();
    void removePatchOverlay();
    // The main viewport leaves the engine manager's host block (its window
    // and object), where the game's windows and input found it.
    void withdrawMainView();

private:
    // One slot's download settled; a finished one applied.
    int settleDownload(int slot, int kind, int waitLimit);
    bool applyDownload(AdvServices::DownloadItem& item);
    // The register view page's drawing.
    void debugRegViewDraw(int layer, int start);
    // Makes the main viewport of the name anew at the screen size, with the
    // process-wide system and the valid rectangle.
    void createViewport(const char* name);
    // The main viewport named in the engine manager's host block, for the
    // game's windows: their resizes, requests and input go to its window.
    void publishMainView();
    // initScenario's steps.
    void makeClientId(bool firstRun);
    void writeFirstRunDefaults();

    const AdvSystemContext& context_;
    FCString clientId_;
    pf::ULONG userSettingsKey_ = AdvServices::kDefaultUserSettingsKey;
    // Server addresses.
    FCString serverAddresses_[kServerAddresses];
    // The progress bars.
    ProgressSlot progress_[kProgressSlots];
    bool patchOverlay_ = false;
    bool recollection_ = false;
    // The register view's start, kept between views (read by other threads
    // while the view waits).
    std::atomic<int> regViewStart_{0};
    std::unique_ptr<AdvServices::DownloadManager> downloads_;
};

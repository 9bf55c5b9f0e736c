// The posting screen's fixture that its headless tests and its window
// driver share: the select view and item makers that the screen's view
// needs, the shipped Japanese language bundle as the dialogs' module (each
// program its own module id), the layout that post-screen-layout.py writes
// into the game folder, and the posts that the blocks show.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "screens/PelorinSelectView.h"
#include "screens/SelectItemContainer.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerViewport.h"
#include "web/PostBlockItem.h"
#include "web/tests/SocialServiceFixture.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace web::test {

inline std::string postScreenPython() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

class PostScreenFixture : public SocialServiceFixture {
protected:
    explicit PostScreenFixture(std::uintptr_t bundleModule)
        : previousView_(SystemServices::installSelectViewMaker(&PelorinSelectView::make)),
          previousItem_(SystemServices::installSelectItemMaker(&SelectItemContainer::make)),
          bundle_(std::string(BUNDLE_DIR) + "/lang_jp.json", bundleModule, 932) {}
    ~PostScreenFixture() override {
        releaseSystem();
        SystemServices::installSelectViewMaker(previousView_);
        SystemServices::installSelectItemMaker(previousItem_);
    }
    void SetUp() override {
        ASSERT_TRUE(bundle_.loaded());
        SocialServiceFixture::SetUp();
    }

    // The system object gone (on its scenario thread); nothing when it is.
    void releaseSystem() {
        onScenario([&] { pelorin_.reset(); });
    }
    // The layout and its pictures in "game" (see post-screen-layout.py);
    // without blocks, the same less its "block" keys.
    void writeLayout(bool withBlocks = true) {
        runInDrive(postScreenPython() + " '" + POST_SCREEN_LAYOUT_SCRIPT + "' write game" +
                   (withBlocks ? "" : " noblocks"));
    }
    FCLayerViewport& viewport() { return *pelorin_->view()->getViewport(); }
    // The post id of each block; -1 for an empty one.
    std::vector<std::int64_t> shownIds() {
        std::vector<std::int64_t> ids;
        for (int n = 0; n < pelorin_->getPrintPostCount(); ++n) {
            const PelorinSystem::PostBlockItem* item = pelorin_->getPrintPost(n)->item;
            ids.push_back(item != nullptr ? item->id : -1);
        }
        return ids;
    }

    SystemServices::SelectViewMaker previousView_;
    SystemServices::SelectItemMaker previousItem_;
    std::atomic<bool> finished_{false};
    widgets_testing::LanguageBundleScope bundle_;
};

}  // namespace web::test

// PelorinConfigViewParam: the layout of the built-in configuration screen
// (used when the game has no settings layout file), which defConfig fills
// and the system object's configuration screen builds from: the four
// layers, the menu column (background, menu picture, one button per page
// from a three-look strip, the exit button), the sub-menu background
// behind the pages, the four page pictures and the pages' item tables
// (24, 10, 60 and 4 PelorinSIContainer items). It makes the layers of
// the menu and of a page, and the widgets of the items.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FCString.h"
#include "screens/PelorinSIContainer.h"
#include "system/SystemServices.h"

class PelorinConfigViewParam : public SystemServices::ConfigView {
public:
    // The items of pages 0 to 3.
    static constexpr int kItemCounts[kPages] = {24, 10, 60, 4};
    static constexpr int kDefaultPageCount = 4;
    // Flag bits: the menu background has a delta animation, the sub-menu
    // background has one, the voice groups' second check box goes on the
    // page's picture.
    static constexpr std::uint32_t kMenuAnime = 0x1;
    static constexpr std::uint32_t kSubMenuAnime = 0x4;
    static constexpr std::uint32_t kBeforeCb = 0x80000000u;

    // The maker ScreensStartup installs.
    static std::unique_ptr<SystemServices::ConfigView> make();

    bool isValid() const override { return valid_; }
    bool isValidPage(int page) const { return page >= 0 && page < kPages; }
    bool isValidItem(int page, int index) const;
    void create(int mainBg, int main, int menuBg, int menu) override;
    void createMenu(int count, const char* bgFile, int x, int y, const char* menuFile, int mx, int my) override;
    void prepareMenu(int which, const char* file, int x, int y, int ax, int ay) override;
    void createSubMenu(const char* file, int x, int y) override;
    void preparePage(int page, const char* file, int x, int y) override;
    void prepareItem(int page, int index, int kind, const char* file, int x, int y, int action) override;
    void prepareItem(int page, int index, int kind, const char* file, int x, int y, int action, int p1, int p2, int p3,
                     int p4) override;
    void prepareSlider(int page, int index, int w, int h, const char* knobFile, int t1, int t2, int t3, int t4, int k1,
                       int k2, int min, int max, int step) override;
    void appendList(int page, int index, int value) override;
    void appendList(int page, int index, int first, int second);
    void enableBeforeCb() override { flags_ |= kBeforeCb; }
    bool isBeforeCb() const override { return (flags_ & kBeforeCb) != 0; }

    bool isDefinedItem(int page, int index) const override;
    int getParam(int page, int index) const override;
    int getX(int page, int index) const override;
    int getY(int page, int index) const override;
    const std::vector<int>* getList(int page, int index) const override;
    bool getRect(int page, int index, FCRect& out) const override;
    // The item; null out of range.
    const PelorinSIContainer* item(int page, int index) const;
    // The page's picture; null out of range.
    const PelorinSIContainer* pagePicture(int page) const {
        return isValidPage(page) ? &pages_[static_cast<std::size_t>(page)] : nullptr;
    }
    int lidMainBg() const override { return lidMainBg_; }
    int lidMain() const override { return lidMain_; }
    int lidMenuBg() const override { return lidMenuBg_; }
    int lidMenu() const override { return lidMenu_; }
    int getMenuPage() const override { return pageCount_; }
    const FCString& bgMenuName() const override { return menuBg_.fname(); }
    const FCString& bgSubMenuName() const override { return subMenuBg_.fname(); }
    const FCString& siMenuName() const { return strip_.fname(); }
    bool isMenuAnime() const { return (flags_ & kMenuAnime) != 0; }
    bool isSubMenuAnime() const { return (flags_ & kSubMenuAnime) != 0; }
    const FCString& animeMenuName() const override;
    const FCString& animeSubMenuName() const override;
    // The picture's name with the extension ".dlt".
    static FCString createAnimeName(const FCString& picture);
    // The menu's and the sub-menu's background with the extension ".dlt",
    // whether or not that file exists.
    void createAnimeMenuName(FCString& text) const { text = createAnimeName(menuBg_.fname()); }
    void createAnimeSubMenuName(FCString& text) const { text = createAnimeName(subMenuBg_.fname()); }

    void createMenuLayers(scobjLayerViewport& view) override;
    void createSubMenuLayers(scobjLayerViewport& view, int page) override;
    void createMenuItems(FCLayerViewport& viewport, std::vector<std::unique_ptr<FCLayerSelectItem>>& buttons,
                         std::unique_ptr<FCLayerSelectItem>& exit, int firstId, int exitId) override;
    std::unique_ptr<FCLayerSelectItem> createTogglePanel(FCLayerViewport& viewport, int page, int index, int layer,
                                                         int id) override;
    std::unique_ptr<FCLayerSelectItem> createCheckBox(FCLayerViewport& viewport, int page, int index, int layer, int id,
                                                      bool checked) override;
    std::unique_ptr<FCLayerSelectItem> createPanel(FCLayerViewport& viewport, int page, int index, int layer,
                                                   int id) override;
    std::unique_ptr<FCLayerSelectItem> createSlider(FCLayerViewport& viewport, int page, int index, int layer, int id,
                                                    int value) override;

private:
    PelorinSIContainer* itemAt(int page, int index);
    // The animation beside a background: its flag and name when the file
    // exists.
    void findAnime(const PelorinSIContainer& background, std::uint32_t flag, FCString& name);

    bool valid_ = false;
    int lidMainBg_ = -1;
    int lidMain_ = -1;
    int lidMenuBg_ = -1;
    int lidMenu_ = -1;
    PelorinSIContainer menuBg_;
    PelorinSIContainer menu_;
    PelorinSIContainer exit_;
    PelorinSIContainer strip_;
    int stepX_ = 0;
    int stepY_ = 0;
    int pageCount_ = kDefaultPageCount;
    PelorinSIContainer subMenuBg_;
    std::array<PelorinSIContainer, kPages> pages_;
    std::array<std::vector<PelorinSIContainer>, kPages> items_{
        std::vector<PelorinSIContainer>(kItemCounts[0]), std::vector<PelorinSIContainer>(kItemCounts[1]),
        std::vector<PelorinSIContainer>(kItemCounts[2]), std::vector<PelorinSIContainer>(kItemCounts[3])};
    std::uint32_t flags_ = 0;
    FCString menuAnime_;
    FCString subMenuAnime_;
};

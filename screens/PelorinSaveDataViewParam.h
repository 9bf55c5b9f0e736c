// PelorinSaveDataViewParam: the layout of the built-in save or load screen,
// which the screen commands define and the system object builds its screen
// from (through SystemServices::SaveDataView): the five layers (background,
// memo buttons, slot list, page tabs, target mark) with their pictures, the
// area the slot list is printed in, the memo area and its step, the strips
// and places of the slot, memo, page and exit buttons, the pages and the
// slots per page, and the list's font.
//
// Layers are slots of the main viewport (the commands map the script's
// ids); button places are on their layers.
#pragma once

#include <memory>
#include <vector>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FontProperty.h"
#include "system/SystemServices.h"

class PelorinSaveDataViewParam : public SystemServices::SaveDataView {
public:
    // The memo limit in characters of a new layout.
    static constexpr int kDefaultMemoLimit = 25;
    // The select item ids of the buttons.
    static constexpr int kItemBase = 10;
    static constexpr int kPageBase = 40;
    static constexpr int kMemoBase = 70;
    static constexpr int kExitItem = 99;
    // The most slots per page and pages a screen can have: the slot ids
    // 10 + i stay below the first page id, the page ids 40 + p below the
    // exit's 99, and a page fits the system's slot-used flags.
    static constexpr int kMaxItems = kPageBase - kItemBase;
    static constexpr int kMaxPages = kExitItem - kPageBase;

    // The maker installed for the system objects.
    static std::unique_ptr<SystemServices::SaveDataView> make();

    PelorinSaveDataViewParam();

    // The counts and layers; the page tabs' own places start at (0, 0)
    // (none without pages) and the animation is looked for again.
    void create(int pages, int items, int lidBg, int lidMemo, int lidStr, int lidPage, int lidMark);
    void setBg(const char* name, int x, int y);
    void setPage(const char* name, int x, int y);
    void setMemo(const char* name, int x, int y);
    void setMark(const char* name, int x, int y);
    // The list's area from its place and size, normalised.
    void setItemArea(int x, int y, int w, int h);
    // The memo limit (characters), slot 0's memo rectangle on the list
    // layer and the step to the next slot's.
    void setMemoArea(int limit, int x, int y, int w, int h, int ax, int ay);
    // A strip, the first button's place and the step to the next.
    void setSIItem(const char* name, int dx, int dy, int ax, int ay);
    void setSIMemo(const char* name, int dx, int dy, int ax, int ay);
    // Also places every page tab along the step.
    void setSIPage(const char* name, int dx, int dy, int ax, int ay);
    // One page tab's place; nothing for a page out of range.
    void setSIPagePos(int page, int x, int y) override;
    void setSIExit(const char* name, int dx, int dy);
    void setFont(const FontProperty& font) { font_ = font; }
    // The font from its text: face, flags, weight, line height, size,
    // charset, pitch and family, text and edge colour.
    void setFont(const FCString& text) { font_.parse(text.getText()); }
    void setFont(const char* face, int weight, int size, int lineHeight, int pitchAndFamily, int charset,
                 pf::DWORD flags, pf::DWORD colour, pf::DWORD edge) {
        font_.init(face, weight, size, lineHeight, pitchAndFamily, charset, flags, colour, edge);
    }
    // Every part of the layout from the script's definition, in the order
    // create, the four pictures, the list's and the memos' areas, the
    // buttons, the font.
    void define(const SystemServices::SaveDataDefinition& definition) override;
    // At least one page, no more than kMaxPages, and 1 to kMaxItems slots
    // per page.
    bool isValid() const override;

    // SystemServices::SaveDataView.
    int numberOfPage() const override { return pages_; }
    int numberOfItem() const override { return items_; }
    int lidBg() const override { return lidBg_; }
    int lidMemo() const override { return lidMemo_; }
    int lidStr() const override { return lidStr_; }
    int lidPage() const override { return lidPage_; }
    int lidMark() const override { return lidMark_; }
    int memoLength() const override { return memoLimit_ * 2; }
    const FCString& siItemName() const override { return item_.name; }
    const FCString& siMemoName() const override { return memoButton_.name; }
    const FCString& siPageName() const override { return pageButton_.name; }
    const FCString& siExitName() const override { return exit_.name; }
    int itemAx() const { return item_.ax; }
    int itemAy() const override { return item_.ay; }
    int pageAx() const { return pageButton_.ax; }
    int pageAy() const { return pageButton_.ay; }
    const FCString& bgName() const override { return bg_.name; }
    const FontProperty& font() const override { return font_; }
    void getItemArea(FCRect& rect, int x, int y) const override;
    int getPage(int index) const override;
    void getMemoArea(FCRect& rect, FCLayerViewport& viewport, int item) const override;
    // Slot k of its page beside the mark's own place, moved along the slot
    // buttons' step, at the screen's place of the last createLayers.
    void getMarkerPosition(int index, int& x, int& y) const override;
    void createLayers(scobjLayerViewport& view, int x, int y) override;
    void attachSelectItems(FCLayerViewport& viewport, FCLayerSelectItem* const* items, FCLayerSelectItem* const* memos,
                           FCLayerSelectItem* const* pages, FCLayerSelectItem* exit) override;
    // Mark, background, memo, list and page layers released.
    void destroyLayers(scobjLayerViewport& view) override;
    // The background's name with ".dlt" for its extension, and whether
    // that file exists (looked for once after each create).
    bool isAnime() override;
    const FCString& bgAnimeName() override;
    // Every field appended to the text as ",label:value" entries, a line
    // after the layers and after each picture.
    void probe(FCString& text) const;

private:
    // A picture and its place.
    struct Picture {
        FCString name;
        int x = 0;
        int y = 0;
    };
    // A button strip, its first place and its step.
    struct Buttons {
        FCString name;
        int dx = 0;
        int dy = 0;
        int ax = 0;
        int ay = 0;
    };
    // The screen's place: -12345 takes the background's.
    void origin(int& x, int& y) const;

    int pages_ = 0;
    int items_ = 0;
    int lidBg_ = 0;
    int lidMemo_ = 0;
    int lidStr_ = 0;
    int lidPage_ = 0;
    int lidMark_ = 0;
    Picture bg_;
    Picture page_;
    Picture memo_;
    Picture mark_;
    FCRect itemArea_;
    FCRect memoArea_;
    int memoAx_ = 0;
    int memoAy_ = 0;
    int memoLimit_ = kDefaultMemoLimit;
    Buttons item_;
    Buttons memoButton_;
    Buttons pageButton_;
    Buttons exit_;
    std::vector<FCPoint> pagePlaces_;
    FontProperty font_;
    // 0 not looked for yet, 1 no animation, 2 one.
    int animeMode_ = 0;
    FCString bgAnimeName_;
    // Where the last createLayers put the screen.
    int screenX_ = 0;
    int screenY_ = 0;
};

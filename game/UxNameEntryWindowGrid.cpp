// UxNameEntryWindow: the characters of the grid for each key of the panel.
// Codes are Shift-JIS (code page 932).
#include <algorithm>
#include <initializer_list>

#include "game/UxNameEntryWindow.h"

namespace {

// The kana forms of each kana key (0-47): hiragana, its small form,
// katakana, its small form, then the voiced and semi-voiced forms and the
// katakana-only forms. Keys 38 and 39 have none.
const std::initializer_list<std::uint16_t> kNameEntryKanaForms[48] = {
    {0x82A0, 0x829F, 0x8341, 0x8340},                  // あぁアァ
    {0x82A2, 0x82A1, 0x8343, 0x8342},                  // いぃイィ
    {0x82A4, 0x82A3, 0x8345, 0x8344, 0x8394},          // うぅウゥヴ
    {0x82A6, 0x82A5, 0x8347, 0x8346},                  // えぇエェ
    {0x82A8, 0x82A7, 0x8349, 0x8348},                  // おぉオォ
    {0x82A9, 0x834A, 0x82AA, 0x834B, 0x8395},          // かカがガヵ
    {0x82AB, 0x834C, 0x82AC, 0x834D},                  // きキぎギ
    {0x82AD, 0x834E, 0x82AE, 0x834F},                  // くクぐグ
    {0x82AF, 0x8350, 0x82B0, 0x8351, 0x8396},          // けケげゲヶ
    {0x82B1, 0x8352, 0x82B2, 0x8353},                  // こコごゴ
    {0x82B3, 0x8354, 0x82B4, 0x8355},                  // さサざザ
    {0x82B5, 0x8356, 0x82B6, 0x8357},                  // しシじジ
    {0x82B7, 0x8358, 0x82B8, 0x8359},                  // すスずズ
    {0x82B9, 0x835A, 0x82BA, 0x835B},                  // せセぜゼ
    {0x82BB, 0x835C, 0x82BC, 0x835D},                  // そソぞゾ
    {0x82BD, 0x835E, 0x82BE, 0x835F},                  // たタだダ
    {0x82BF, 0x8360, 0x82C0, 0x8361},                  // ちチぢヂ
    {0x82C2, 0x82C1, 0x8363, 0x8362, 0x82C3, 0x8364},  // つっツッづヅ
    {0x82C4, 0x8365, 0x82C5, 0x8366},                  // てテでデ
    {0x82C6, 0x8367, 0x82C7, 0x8368},                  // とトどド
    {0x82C8, 0x8369},                                  // なナ
    {0x82C9, 0x836A},                                  // にニ
    {0x82CA, 0x836B},                                  // ぬヌ
    {0x82CB, 0x836C},                                  // ねネ
    {0x82CC, 0x836D},                                  // のノ
    {0x82CD, 0x836E, 0x82CE, 0x836F, 0x82CF, 0x8370},  // はハばバぱパ
    {0x82D0, 0x8371, 0x82D1, 0x8372, 0x82D2, 0x8373},  // ひヒびビぴピ
    {0x82D3, 0x8374, 0x82D4, 0x8375, 0x82D5, 0x8376},  // ふフぶブぷプ
    {0x82D6, 0x8377, 0x82D7, 0x8378, 0x82D8, 0x8379},  // へヘべベぺペ
    {0x82D9, 0x837A, 0x82DA, 0x837B, 0x82DB, 0x837C},  // ほホぼボぽポ
    {0x82DC, 0x837D},                                  // まマ
    {0x82DD, 0x837E},                                  // みミ
    {0x82DE, 0x8380},                                  // むム
    {0x82DF, 0x8381},                                  // めメ
    {0x82E0, 0x8382},                                  // もモ
    {0x82E2, 0x82E1, 0x8384, 0x8383},                  // やゃヤャ
    {0x82E4, 0x82E3, 0x8386, 0x8385},                  // ゆゅユュ
    {0x82E6, 0x82E5, 0x8388, 0x8387},                  // よょヨョ
    {},
    {},
    {0x82E7, 0x8389},                                  // らラ
    {0x82E8, 0x838A},                                  // りリ
    {0x82E9, 0x838B},                                  // るル
    {0x82EA, 0x838C},                                  // れレ
    {0x82EB, 0x838D},                                  // ろロ
    {0x82ED, 0x82EC, 0x838F, 0x838E},                  // わゎワヮ
    {0x82F0, 0x8392},                                  // をヲ
    {0x82F1, 0x8393},                                  // んン
};

// The first level-1 kanji whose reading begins with the kana of each kana
// key (0 where none does). The level-1 kanji are ordered by reading, voiced
// readings with their plain kana, so each key's kanji run from its first
// code up to the next key's first code less one, and わ's up to the last
// level-1 code: the runs cover the level once.
constexpr std::uint16_t kNameEntryKanjiFirst[48] = {
    0x889F, 0x88C8, 0x8945, 0x8960, 0x8997,  // 亜 以 右 荏 於
    0x89BA, 0x8AE9, 0x8BE4, 0x8C54, 0x8CC1,  // 下 企 倶 卦 乎
    0x8DB1, 0x8E64, 0x907C, 0x90A2, 0x9158,  // 些 仕 酢 世 噌
    0x91BC, 0x926C, 0x92C3, 0x92E0, 0x9365,  // 他 値 津 亭 兎
    0x93DE, 0x93F1, 0,      0x9448, 0x9454,  // 奈 二 (ぬ) 禰 乃
    0x9462, 0x94DA, 0x9574, 0x95B8, 0x95DB,  // 巴 卑 付 丙 保
    0x9680, 0x96A1, 0x96B1, 0x96BB, 0x96CC,  // 摩 味 務 冥 摸
    0x96E7, 0x96F9, 0x975C, 0,      0,       // 也 愉 予
    0x9785, 0x9798, 0x97DB, 0x97DF, 0x9843,  // 羅 利 塁 令 呂
    0x9860, 0,      0,                       // 倭 (を ん)
};

// The symbol keys (50-53): in a reading field the long-vowel sign and the
// wave dash; in a name field these runs, each but the first on a row of
// its own: Latin capitals and small letters, digits, punctuation and
// symbols, Greek capitals and small letters, Roman numerals, Cyrillic
// capitals and small letters.
struct NameEntryRun {
    std::uint16_t first;
    std::uint16_t last;
    bool newRow;
};
constexpr NameEntryRun kNameEntrySymbolRuns[] = {
    {0x8260, 0x8279, false}, {0x8281, 0x829A, false},  // Ａ-Ｚ ａ-ｚ
    {0x824F, 0x8258, true},                            // ０-９
    {0x8141, 0x81AC, true},                            // 、-〓
    {0x839F, 0x83B6, true}, {0x83BF, 0x83D6, false},   // Α-Ω α-ω
    {0x8754, 0x875D, true},                            // Ⅰ-Ⅹ
    {0x8440, 0x8460, true}, {0x8470, 0x8491, false},   // А-Я а-я
};
constexpr std::uint16_t kNameEntryReadingSymbols[] = {0x815B, 0x8160};  // ー 〜

constexpr int kNameEntryFirstSymbolKey = 50;
constexpr int kNameEntryLastSymbolKey = 53;
constexpr int kNameEntryKanaKeys = 48;

// Appends cells to the grid while there is room.
class NameEntryGridWriter {
public:
    NameEntryGridWriter(std::uint16_t* cells, int capacity) : cells_(cells), capacity_(capacity) {}
    void add(std::uint16_t code) {
        if (count_ < capacity_) cells_[count_++] = code;
    }
    // Pads the current row with empty cells (nothing at a row's start).
    void newRow() {
        while (count_ % UxNameEntryWindow::kColumns != 0 && count_ < capacity_) cells_[count_++] = 0;
    }
    // Every valid trail byte from first to last.
    void addRun(std::uint16_t first, std::uint16_t last) {
        for (int code = first; code <= last; ++code)
            if ((code & 0xFF) >= 0x40 && (code & 0xFF) <= 0xFC && (code & 0xFF) != 0x7F)
                add(static_cast<std::uint16_t>(code));
    }
    int count() const { return count_; }

private:
    std::uint16_t* cells_;
    int capacity_;
    int count_ = 0;
};

}  // namespace

bool UxNameEntryWindow::kanjiRange(int key, std::uint16_t& first, std::uint16_t& last) {
    if (key < 0 || key >= kNameEntryKanaKeys || kNameEntryKanjiFirst[key] == 0) return false;
    first = kNameEntryKanjiFirst[key];
    last = kLevelOneLast;
    for (int next = key + 1; next < kNameEntryKanaKeys; ++next) {
        if (kNameEntryKanjiFirst[next] == 0) continue;
        // The code just before the next key's first one.
        const int lead = kNameEntryKanjiFirst[next] >> 8;
        int trail = (kNameEntryKanjiFirst[next] & 0xFF) - 1;
        if (trail == 0x7F) --trail;
        last = static_cast<std::uint16_t>(trail >= 0x40 ? (lead << 8) | trail : ((lead - 1) << 8) | 0xFC);
        break;
    }
    return true;
}

int UxNameEntryWindow::buildGrid(int key, bool nameField, std::uint16_t* cells, int capacity) {
    NameEntryGridWriter grid(cells, std::min(capacity, kColumns * kRows));
    if (key >= 0 && key < kNameEntryKanaKeys) {
        for (std::uint16_t code : kNameEntryKanaForms[key]) grid.add(code);
        std::uint16_t first = 0, last = 0;
        if (nameField && kanjiRange(key, first, last)) {
            grid.newRow();
            grid.addRun(first, last);
        }
    } else if (key >= kNameEntryFirstSymbolKey && key <= kNameEntryLastSymbolKey) {
        if (!nameField) {
            for (std::uint16_t code : kNameEntryReadingSymbols) grid.add(code);
        } else {
            for (const NameEntryRun& run : kNameEntrySymbolRuns) {
                if (run.newRow) grid.newRow();
                grid.addRun(run.first, run.last);
            }
        }
    }
    return grid.count();
}

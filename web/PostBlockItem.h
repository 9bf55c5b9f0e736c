// PelorinDebugState::PostBlockItem (PelorinSystem::PostBlockItem): one stored post as a block of the post
// list shows it: the text cleaned for printing with its links and hashtags
// cut out, the time and client texts, and the scene tag that posts made by
// a game carry: a blank, "$" and six fields parted by ",":
//   title id, tag flags (hexadecimal), scenario name, position, message id
//   (a quote: the quoted content id), content id (a quote: the quoted
//   post's id in hexadecimal);
// or the older four: scenario name, a legacy value, position, message id.
// Building an item classifies its post: the post's tag flags, tag title and
// tag info are written (and a quote's in-reply-to id), so that the filters
// can work on the post alone.
//
// A tag is text that anybody can write: its fields are cut at six, the
// numbers are read as numbers and the scenario name stays a text.
#pragma once

#include <cstdint>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "system/PelorinSystem.h"
#include "web/UxSocialClient.h"

struct PelorinDebugState::PostBlockItem {
    static constexpr int kLinks = 4;
    static constexpr int kHashtags = 4;
    // The kinds (low byte of kind); 3 to 14 come only from tags and show
    // as plain posts.
    static constexpr int kKindScene = 0;
    static constexpr int kKindCg = 1;
    static constexpr int kKindMusic = 2;
    static constexpr int kKindPlain = 15;
    // Tag flags: the kind, the post answers or quotes a tagged one, the
    // question content flag, the content flags, a plain post without kana.
    static constexpr std::uint32_t kFlagKind = 0xF;
    static constexpr std::uint32_t kFlagReference = 0x10;
    static constexpr std::uint32_t kFlagNoKana = 0x80;
    static constexpr std::uint32_t kFlagQuestion = 0x200;
    static constexpr std::uint32_t kFlagContent = 0xFF00;
    // Item flags beyond the tag's: the post has at least one known reply.
    static constexpr std::uint32_t kFlagHasReplies = 0x1000000;
    // A referenced id still to be read from the post's tag.
    static constexpr pf::INT64 kReferenceFromTag = -2;

    // Built from the post (which it classifies) with the game's title id.
    PostBlockItem(UxSocialClient::PostItem& post, const FCString& titleId);
    PostBlockItem(const PostBlockItem&) = delete;
    PostBlockItem& operator=(const PostBlockItem&) = delete;

    // The post answers or quotes another.
    bool isReference() const { return referencedId > 0 || referencedId == kReferenceFromTag; }
    int getKind() const { return kind & 0xFF; }
    // The hashtags that are not empty, parted by blanks.
    void joinHashtags(FCString& out) const;

    pf::INT64 id = 0;
    pf::INT64 referencedId = 0;
    FCString screenName;
    FCString text;
    FCString timeText;
    FCString clientName;
    FCString clientUrl;
    FCString links[kLinks];
    FCString hashtags[kHashtags];
    int kind = kKindScene;
    FCString tagTitle;
    FCString scenarioName;
    int legacyValue = 0;
    int position = 0;
    int messageId = -1;
    int contentId = -1;
    std::uint32_t flags = 0;

    // The block shows the post: its item is built anew (the old one freed)
    // unless it shows a post of the same id already.
    static void setItem(PelorinSystem::PostBlock& block, UxSocialClient::PostItem& post, const FCString& titleId);

    // True when the text holds at least one kana of the list that tells
    // Japanese from other plain posts.
    static bool hasKana(const FCString& text);
    // A tag's post id: hexadecimal digits up to the first other character,
    // 0 for none or more than 64 bits' worth.
    static pf::INT64 readHexId(const FCString& text);
};

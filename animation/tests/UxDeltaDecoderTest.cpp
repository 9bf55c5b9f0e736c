#include <gtest/gtest.h>

#include <string>

#include "animation/AnimationStartup.h"
#include "animation/UxDeltaDecoder.h"
#include "animation/UxSpriteManager.h"
#include "foundation/LittleEndian.h"
#include "platform/testing/TempDrive.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/ViewportServices.h"

namespace {

struct HeaderWords {
    pf::DWORD version, width, height, pages, flags, wait, reserved, tag;
};

std::string headerBytes(const HeaderWords& w) {
    std::string bytes(32, '\0');
    const pf::DWORD words[8] = {w.version, w.width, w.height, w.pages, w.flags, w.wait, w.reserved, w.tag};
    for (int i = 0; i < 8; ++i) storeU32(reinterpret_cast<unsigned char*>(&bytes[4 * i]), words[i]);
    return bytes;
}

struct HeaderCase {
    const char* name;
    HeaderWords words;
    bool accepted;
};

TEST(UxDeltaDecoder, HeaderTestTable) {
    const HeaderCase cases[] = {
        {"tagged", {0x0103, 64, 48, 5, 1, 50, 0, UxDeltaDecoder::kTag}, true},
        {"tag alone decides", {0x9999, 0, 0, 0, 0, 0, 7, UxDeltaDecoder::kTag}, true},
        {"untagged 0x0102", {0x0102, 64, 48, 5, 1, 50, 0, 0}, true},
        {"untagged 0x0100", {0x0100, 64, 48, 1, 2, 50, 0, 0}, true},
        {"untagged, no pages", {0x0102, 64, 48, 0, 1, 50, 0, 0}, false},
        {"untagged, no flags", {0x0102, 64, 48, 5, 0, 50, 0, 0}, false},
        {"untagged, version too new", {0x0104, 64, 48, 5, 1, 50, 0, 0}, false},
        {"untagged, version too old", {0x00FF, 64, 48, 5, 1, 50, 0, 0}, false},
        {"reserved word set", {0x0102, 64, 48, 5, 1, 50, 1, 0}, false},
        {"other tag", {0x0102, 64, 48, 5, 1, 50, 0, 0x00544C45}, false},
    };
    for (const HeaderCase& c : cases) {
        const std::string bytes = headerBytes(c.words);
        pf::BYTE copy[32] = {};
        EXPECT_EQ(UxDeltaDecoder::isDltHeader(bytes.data(), false, copy), c.accepted) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy), 32), bytes) << c.name;
    }
    EXPECT_FALSE(UxDeltaDecoder::isDltHeader(nullptr, false));
}

TEST(UxDeltaDecoder, HeaderTestFromFile) {
    platform::testing::TempDrive drive;
    const std::string tagged = headerBytes({0x0103, 8, 8, 2, 1, 50, 0, UxDeltaDecoder::kTag});
    drive.writeFile("a.dlt", tagged + "page data");
    drive.writeFile("short.dlt", tagged.substr(0, 31));

    pf::BYTE header[32] = {};
    EXPECT_TRUE(UxDeltaDecoder::isDltHeader("T:\\a.dlt", true, header));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header), 32), tagged);
    EXPECT_FALSE(UxDeltaDecoder::isDltHeader("T:\\short.dlt", true));
    EXPECT_FALSE(UxDeltaDecoder::isDltHeader("T:\\missing.dlt", true));
}

// The layers' hooks lead here; until pages and sprites can be decoded a
// layer adds neither kind of animation.
TEST(UxDeltaDecoder, IsTheLayersFrameSourceAndLoadsNothingYet) {
    const auto oldFactory = ViewportServices::installFrameSourceFactory(nullptr);
    LayerSpriteManager* const oldManager = ViewportServices::installSpriteManager(nullptr);
    AnimationStartup::installLayerAnimationSources();
    EXPECT_NE(dynamic_cast<UxDeltaDecoder*>(ViewportServices::makeFrameSource().get()), nullptr);
    EXPECT_EQ(ViewportServices::spriteManager(), &UxSpriteManager::instance());

    platform::testing::TempDrive drive;
    drive.writeFile("a.dlt", headerBytes({0x0103, 8, 8, 2, 1, 50, 0, UxDeltaDecoder::kTag}) + "page data");
    UxDeltaDecoder decoder;
    EXPECT_FALSE(decoder.load("T:\\a.dlt"));
    FCVSurface24 frame(8, 8);
    EXPECT_EQ(decoder.decodeNext(frame), 0);

    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 32, 32);
    viewport.createLayer(0, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, 0);
    FCLayerSurface& layer = *viewport.getLayer(0);
    EXPECT_FALSE(layer.addAnimation(1, 0, 0, 16, 0x200000, "T:\\a.dlt", 0, 0, nullptr, 0, 50, true));
    EXPECT_FALSE(layer.addAnimation(2, 0, 0, 16, 0x100000, "T:\\a.spr", 0, 0, nullptr, 0, 50, true));
    EXPECT_FALSE(layer.hasAnimations());

    ViewportServices::installFrameSourceFactory(oldFactory);
    ViewportServices::installSpriteManager(oldManager);
}

}  // namespace

// The weather commands: a layer without a source and of size 0 takes the
// screen's size; sizes beyond the bound make nothing.
#include <gtest/gtest.h>

#include "commands/tests/CommandTestSupport.h"

namespace {

class WeatherCommands : public command_test::HandlerFixture {};

TEST_F(WeatherCommands, NullSourceOfSizeZeroIsScreenSized) {
    runScript("weather",
              "PREPAREWEATHER | \"0,5,NULL,1,0,30,255,NULL,0,0,0,0\"\n"
              "PREPAREWEATHER | \"0,6,NULL,1,0,30,255,NULL,0,0,9000,10\"\n"
              "PREPAREWEATHER | \"0,7,NULL,1,0,30,255,NULL,0,0,40,-3\"\n");
    EXPECT_EQ(withSurface(5, [](UxLayerSurface* s) { return s->width() * 1000 + s->height(); }), 800600);
    EXPECT_FALSE(layerInUse(6));
    EXPECT_FALSE(layerInUse(7));
    EXPECT_FALSE(exec_->isEnterWeather(0));
    runScript("weatherexec", "EXECWEATHER 0 0\n");
    EXPECT_TRUE(exec_->isEnterWeather(0));
    runScript("weatherexit", "EXITWEATHER 0 0\n");
    EXPECT_FALSE(exec_->isEnterWeather(0));
    EXPECT_FALSE(layerInUse(5));
}

}  // namespace

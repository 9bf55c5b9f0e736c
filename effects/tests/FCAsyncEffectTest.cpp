#include "effects/FCAsyncEffect.h"
#include <gtest/gtest.h>
TEST(FCAsyncEffect, Placeholder) {}

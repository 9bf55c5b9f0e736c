// GameStartup: puts the game's hooks in place in the engine below it: the
// adventure system's user-settings key comes from the launch settings.
#pragma once

class GameStartup {
public:
    static void install();
};

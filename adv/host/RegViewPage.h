// RegViewPage: the page of the developers' register view: which registers
// a page shows, how its buttons step through them, and each line's text and
// place on the 800 x 600 view.
#pragma once

class FCString;

class RegViewPage {
public:
    static constexpr int kLines = 100;
    static constexpr int kLinesPerColumn = 40;
    // The view's buttons, by their item numbers.
    static constexpr int kItemBackPage = 10;   // "<<": 1000 back
    static constexpr int kItemNextPage = 11;   // ">>": 1000 forward
    static constexpr int kItemBackLines = 12;  // "<.": 100 back
    static constexpr int kItemNextLines = 13;  // ".>": 100 forward

    // The start after the item's step over registers integer registers:
    // not below 0; a forward step past the end cut to the end rounded down
    // to the step; no step back from 0 nor forward from the end.
    static int step(int start, int item, int registers);
    // "%5d:0x%08x %d" of the register number and its value.
    static void line(FCString& out, int number, int value);
    // Where the page's line i (0 to kLines − 1) begins.
    static int lineX(int i);
    static int lineY(int i);
};

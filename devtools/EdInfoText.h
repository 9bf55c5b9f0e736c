// EdInfoText: the lines of the position editor's information panel: the
// picture's block (id, corner, size and the whole factor by which the clip
// fits the screen) and each entered character's block.
#pragma once

class FCRect;
class FCString;

namespace ed_info {

// The most factor the size line names.
constexpr int kMostFactor = 16;

// The "no picture" caption without a picture; else "CGID:id", the corner
// "left,top" and the size "WxH" after their captions on their own lines, the size followed by "(xn)" when n (1 to
// 16) is the first multiple of the clip's width that reaches the screen's
// and equals it.
void appendCgBlock(FCString& out, bool shown, int pictureId, const FCRect& clip, int screenWidth);
// "*" for the target's character (else a blank) and the name, then on the
// next line "  C:id B:body F:face".
void appendCharacter(FCString& out, bool isTarget, const char* name, int id, int body, int face);

}  // namespace ed_info

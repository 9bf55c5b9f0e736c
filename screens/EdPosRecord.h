// EdPosRecord: the arrangement of a scene as the position editor exchanges
// it in text (background picture, characters, drawn characters, layers and
// a command), and UxEdPosChara, one character or drawn character of it.
// Counts read from a text are cut to the record's tables.
#pragma once

#include <cstdint>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"

class UxEdPosChara {
public:
    // A coordinate or a further value that is not set.
    static constexpr int kNoCoordinate = -12345;
    static constexpr int kNoValue = -1;

    UxEdPosChara() { reset(); }

    // No character (-1), codes 0, coordinates and further values not set.
    void reset();
    // The character and its codes, coordinates not set, the first further
    // value not set and the last one given.
    void init(int last, int id, int code0, int code1, int code2);

    int id = -1;
    int codes[3] = {};
    int x1 = kNoCoordinate;
    int y1 = kNoCoordinate;
    int x2 = kNoCoordinate;
    int y2 = kNoCoordinate;
    int values[2] = {kNoValue, kNoValue};
};

class EdPosRecord {
public:
    static constexpr int kCharacters = 6;
    static constexpr int kDraws = 8;
    static constexpr int kLayers = 8;
    // The version a new record has.
    static constexpr int kNewVersion = 3;
    // The longest text read, in bytes; what lies beyond is not read. A
    // text of the whole screen is some 2 KiB.
    static constexpr int kMostTextBytes = 64 * 1024;
    // The command id that carries the zoom snap values: a count, then the
    // values (at most kZoomSnapValues read; those not given read 0).
    static constexpr int kZoomSnapCommand = 255;
    static constexpr int kZoomSnapValues = 6;

    // The text's parts separated by ";" (blanks and tabs trimmed), each
    // read by the text's version: version and flags; picture id and area;
    // characters; draws (version 3 on); the layer count; the layer ids
    // (version 6 on); the command id and its text (version 1 on). The
    // record starts from its defaults; values the text lacks read 0.
    // Command 255's text holds the zoom snap values.
    void parse(const char* text);

    int version = kNewVersion;
    std::uint32_t flags = 0;
    int cgId = -1;
    FCRect area;
    int characterCount = 0;
    UxEdPosChara characters[kCharacters];
    int drawCount = 0;
    UxEdPosChara draws[kDraws];
    int layerCount = 0;
    int layerIds[kLayers] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int commandId = 0;
    FCString text;
    int zoomSnapCount = 0;
    int zoomSnapValues[kZoomSnapValues] = {};
};

// TmAsyncMove: moves layers, or pictures drawn into the viewport's base
// picture, along movement sequences by the effect clock. Each moved layer
// or picture has a record with its own rewound copy of the caller's
// sequence; every tick each record asks its sequence where it must be now,
// starts the sound channel of a cue the sequence passed, and moves its
// layer (or draws its picture) there. The effect ends once every record's
// sequence has ended. The scheduler's move slots (UxAsyncSubsystemMove.cpp)
// own the moves.
//
// Threads: prepare runs on the scenario thread before the move is
// registered, or under the viewport lock; exec runs on the render thread
// under the viewport lock; drawLastPosition runs under the viewport lock
// once the move is unregistered.
#pragma once

#include <memory>

#include "effects/AsyncSeq.h"
#include "effects/FCAsyncEffect.h"
#include "foundation/FCXList.h"
#include "platform/kernel/Types.h"

class FCVSurface24;
class scobjLayerViewport;

class TmAsyncMove : public FCAsyncEffect {
public:
    static constexpr int kKind = 33;
    // The layer of a picture record.
    static constexpr int kPicture = -1;
    // The time drawLastPosition asks for: far beyond any sequence.
    static constexpr pf::DWORD kFarFuture = 268435455;
    // The cue code that plays nothing.
    static constexpr pf::DWORD kSilentCue = 255;
    // The display effect with which drawLastPosition shows the end
    // positions.
    static constexpr int kLastPositionEffect = 1;

    // One moved layer or picture: its own copy of the sequence.
    class TmAsyncMoveData : public AsyncSeq {
    public:
        // The sequence copied (so rewound); not done; no picture, at (0, 0).
        TmAsyncMoveData(int layer, const AsyncSeq& seq);
        ~TmAsyncMoveData() override;

        TmAsyncMoveData(const TmAsyncMoveData&) = delete;
        TmAsyncMoveData& operator=(const TmAsyncMoveData&) = delete;

        bool operator==(const TmAsyncMoveData& other) const { return this == &other; }

        int getLayer() const { return layer_; }
        bool isDone() const { return done_; }
        void setDone() { done_ = true; }
        FCVSurface24* getPicture() const { return picture_.get(); }
        void setPicture(std::unique_ptr<FCVSurface24> picture, int x, int y);
        int getX() const { return x_; }
        int getY() const { return y_; }
        void setPosition(int x, int y) {
            x_ = x;
            y_ = y;
        }

    private:
        int layer_;
        bool done_ = false;
        std::unique_ptr<FCVSurface24> picture_;
        int x_ = 0;
        int y_ = 0;
    };

    // prepare (view, layer, seq).
    TmAsyncMove(scobjLayerViewport* view, int layer, const AsyncSeq& seq);
    // prepare (view, file, x, y, seq).
    TmAsyncMove(scobjLayerViewport* view, const char* file, int x, int y, const AsyncSeq& seq);
    ~TmAsyncMove() override;

    // A record for the layer: -1 a snapshot of the base picture at (0, 0);
    // layers outside -1 .. 223 add nothing.
    void prepare(scobjLayerViewport* view, int layer, const AsyncSeq& seq);
    // A picture record of the file at (x, y); nothing for a null file.
    void prepare(scobjLayerViewport* view, const char* file, int x, int y, const AsyncSeq& seq);

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // Every record at the end of its sequence in one frame, without sounds.
    void drawLastPosition(scobjLayerViewport* view);
    bool isEnd() const { return getPhase() == -1; }
    // The viewport the move was made for.
    scobjLayerViewport* getView() const { return view_; }
    int getRecordCount() const { return moves_.getCount(); }

private:
    // One step of a record; true while it still runs.
    bool step(scobjLayerViewport* view, TmAsyncMoveData& record, pf::DWORD now);
    // Where the record stands now.
    static void currentPosition(scobjLayerViewport* view, const TmAsyncMoveData& record, int& x, int& y);
    // The layer moved, or the picture drawn, at (x, y).
    static void place(scobjLayerViewport* view, TmAsyncMoveData& record, int x, int y);

    scobjLayerViewport* view_ = nullptr;
    FCXList<TmAsyncMoveData> moves_;
};

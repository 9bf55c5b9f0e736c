// EffectsServices: what effects/ needs from the adventure system above it,
// through one hook that adv/ installs at start-up: the system link, which
// answers for the UxAdvSystem the scheduler was created with (its skip
// block, whether it skips, its system flags, automatic message play, and
// through its virtual isValidLoadIndex, which system/'s PelorinSystem
// implements, whether a load of saved data is pending).
//
// The scheduler asks on the render thread during its tick (under the
// viewport lock) and on the scenario thread, so the answers must be safe
// from both.
//
// Without the link, or for a null system, the quiet answers hold: nothing
// is skipping, no skip block is armed (its changes do nothing), every
// system flag is clear, automatic play is off and no load is pending; the
// system registers read 0 and there is no composite surface (the movie
// effects answer for the system registers and the composite surface, which
// the link gives with quiet defaults of its own).
#pragma once

class FCVSurface24;
class UxAdvSystem;

class EffectsServices {
public:
    class SystemLink {
    public:
        virtual ~SystemLink() = default;
        // A skip block is armed (mode above 0); it is in its first phase
        // (mode 1); it has fired.
        virtual bool isValidSkipBlock(UxAdvSystem& system) = 0;
        virtual bool isFirstSkipBlock(UxAdvSystem& system) = 0;
        virtual bool isBlockSkip(UxAdvSystem& system) = 0;
        // Fires the armed block (true) or clears it; sets its mode.
        virtual void setSkipBlock(UxAdvSystem& system, bool fire) = 0;
        virtual void setSkipBlockMode(UxAdvSystem& system, int mode) = 0;
        // A skip mode bit is set or the skip block has fired.
        virtual bool isDoSkip(UxAdvSystem& system) = 0;
        // Bit index (0..31) of system register 23.
        virtual bool checkSystemFlag(UxAdvSystem& system, int index) = 0;
        virtual bool isAutoMessage(UxAdvSystem& system) = 0;
        virtual bool isValidLoadIndex(UxAdvSystem& system) = 0;
        // System register `index` (the movie effects read the frame divisor
        // from register 24); 0 unless the system answers.
        virtual int sreg(UxAdvSystem& /*system*/, int /*index*/) { return 0; }
        // The composite surface that movies draw into (made on first use),
        // and the notice that it changed; none unless the system answers.
        virtual FCVSurface24* createCompositeSurface(UxAdvSystem& /*system*/) { return nullptr; }
        virtual void updateCompositeSurface(UxAdvSystem& /*system*/, bool /*changed*/) {}
    };

    // Replaces the link and returns the one it replaced (null: none); null
    // takes it away.
    static SystemLink* installSystemLink(SystemLink* link);

    // The link's answers for the system, or the quiet ones.
    static bool isValidSkipBlock(UxAdvSystem* system);
    static bool isFirstSkipBlock(UxAdvSystem* system);
    static bool isBlockSkip(UxAdvSystem* system);
    static void setSkipBlock(UxAdvSystem* system, bool fire);
    static void setSkipBlockMode(UxAdvSystem* system, int mode);
    static bool isDoSkip(UxAdvSystem* system);
    static bool checkSystemFlag(UxAdvSystem* system, int index);
    static bool isAutoMessage(UxAdvSystem* system);
    static bool isValidLoadIndex(UxAdvSystem* system);
    static int sreg(UxAdvSystem* system, int index);
    static FCVSurface24* createCompositeSurface(UxAdvSystem* system);
    static void updateCompositeSurface(UxAdvSystem* system, bool changed);
};

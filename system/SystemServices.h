// SystemServices: what the system object reaches of the folders above
// system/. The command handlers are members of PelorinSystem that
// commands/ defines, theme by theme; commands/ installs the filler that
// puts their rows into a system object's command table at start-up, so
// that system/ links and runs without them (every command then keeps the
// default handler and does nothing).
//
// The hooks follow the shape of the other services hooks: a plain function
// pointer in an atomic, installX returns the hook it replaced (null: none;
// null takes it away), and the accessor does nothing when none is
// installed.
#pragma once

class PelorinSystem;

class SystemServices {
public:
    // Puts the command handlers' rows into the system's table, over the
    // default handler in every slot.
    using CommandRowsFiller = void (*)(PelorinSystem& system);

    static CommandRowsFiller installCommandRowsFiller(CommandRowsFiller filler);
    // The installed filler's rows; nothing without one.
    static void fillCommandRows(PelorinSystem& system);
};

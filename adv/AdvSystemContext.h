// AdvSystemContext: what the parts of the adventure system share. The
// system makes it once and hands it to each part it owns; a part reaches
// what another part owns, and the virtual operations a derived system
// object supplies, through the system itself.
#pragma once

class FCScenario;
class UxAdvSystem;
class UxAsyncSubsystem;

struct AdvSystemContext {
    UxAdvSystem& system;
    FCScenario& scenario;
    UxAsyncSubsystem& scheduler;
};

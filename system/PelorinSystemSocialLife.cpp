// The life of the system object's social posting state: made and loaded
// when the scenario starts (the user in use forgotten), saved when the
// system object goes.
#include <exception>

#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "platform/system/Debug.h"

namespace {

constexpr char kSocialLifeSaveFailed[] = "social posting state not saved: ";

}  // namespace

void PelorinSystem::initSocialClient() {
    social_.userName.clear();
    social_.token.clear();
    social_.tokenSecret.clear();
    social_.tokenUnchecked = false;
    social_.state = SystemServices::makeSocialState();
    if (social_.state != nullptr) social_.state->load(*this);
}

// Called by the destructor: a failure is reported, never thrown on.
void PelorinSystem::destroySocial() {
    if (social_.state == nullptr) return;
    FCString line(kSocialLifeSaveFailed);
    try {
        social_.state->save(*this);
        return;
    } catch (const Diagnostic& failure) {
        line.append(failure.getTitle());
        line.append(" ");
        line.append(failure.getMessage());
    } catch (const std::exception& failure) {
        line.append(failure.what());
    }
    line.append("\n");
    pf::OutputDebugStringA(line.getText());
}

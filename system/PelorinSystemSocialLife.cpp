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
    socialUserName_.clear();
    socialToken_.clear();
    socialTokenSecret_.clear();
    socialTokenUnchecked_ = false;
    socialState_ = SystemServices::makeSocialState();
    if (socialState_ != nullptr) socialState_->load(*this);
}

// Called by the destructor: a failure is reported, never thrown on.
void PelorinSystem::destroySocial() {
    if (socialState_ == nullptr) return;
    FCString line(kSocialLifeSaveFailed);
    try {
        socialState_->save(*this);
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

// The backlog tests' system: the print manager's fixture with voice 7 as a
// loose file of the game folder (U:\, the current folder while the test
// runs) and six characters, of which character 4 speaks with voices.
#pragma once

#include <string>

#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/tests/PrintManagerFixture.h"
#include "platform/files/PathMap.h"

namespace message::test {

class BacklogVoiceFixture : public PrintManagerFixture {
protected:
    static constexpr int kVoicedCharacter = 4;
    static constexpr int kVoiceWithFile = 7;

    BacklogVoiceFixture() {
        drive_.writeFile("res/s/v/00/00007.v", "x");
        previousFolder_ = adv::test::currentFolder();
        onScenario([&] {
            pf::SetCurrentDirectoryA("U:\\");
            PelorinCharacterManager* characters = PelorinCharacterManager::of(system_.get());
            ASSERT_NE(characters, nullptr);
            characters->create(system_->view(), &system_->asyncSubsystem(), 6, 6, 24, 5, 2);
            for (int id = 0; id < 6; ++id) characters->chara(id)->create(id, 8, system_.get());
            characters->chara(kVoicedCharacter)->setVoice(true);
        });
    }
    ~BacklogVoiceFixture() override {
        onScenario([&] { pf::SetCurrentDirectoryA(previousFolder_.c_str()); });
    }

private:
    std::string previousFolder_;
};

}  // namespace message::test

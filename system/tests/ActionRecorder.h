// ActionRecorder: action rows for tests that note every call (the id, the
// record's values and text) and answer what the test sets per id
// (kActionNothing by default); ids it is not asked to record go to the
// rows it replaced. Installed for its lifetime, before the system object
// fills its table.
#pragma once

#include <array>
#include <functional>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "system/PelorinSystem.h"
#include "system/SystemServices.h"

namespace action_test {

struct ActionRun {
    int id;
    int flags;
    int p0;
    int p1;
    int p2;
    int p3;
    // "(null)" for a null text.
    std::string s0;
};

class ActionRecorder {
public:
    // Records the ids given (every id when empty).
    explicit ActionRecorder(std::set<int> ids = {}) : ids_(std::move(ids)) {
        current() = this;
        previous_ = SystemServices::installActionRows(&rowOf);
    }
    ~ActionRecorder() {
        SystemServices::installActionRows(previous_);
        current() = nullptr;
    }
    ActionRecorder(const ActionRecorder&) = delete;
    ActionRecorder& operator=(const ActionRecorder&) = delete;

    std::vector<ActionRun> runs;
    // The answer of an id, and the value it stores through out.
    std::map<int, int> answers;
    std::map<int, int> outs;
    // Runs while an id runs (after it is noted); may dispatch further.
    std::map<int, std::function<void(PelorinSystem&, PelorinActionParams*)>> during;

    std::vector<int> ids() const {
        std::vector<int> all;
        for (const ActionRun& run : runs) all.push_back(run.id);
        return all;
    }

private:
    static ActionRecorder*& current() {
        static ActionRecorder* recorder = nullptr;
        return recorder;
    }
    int record(int id, PelorinSystem& system, PelorinActionParams* params) {
        runs.push_back({id, params->flags, params->p0, params->p1, params->p2, params->p3,
                        params->s0 != nullptr ? params->s0 : "(null)"});
        if (const auto out = outs.find(id); out != outs.end() && params->out != nullptr) *params->out = out->second;
        if (const auto hook = during.find(id); hook != during.end()) hook->second(system, params);
        const auto answer = answers.find(id);
        return answer != answers.end() ? answer->second : PelorinSystem::kActionNothing;
    }
    template <std::size_t Id>
    static int row(PelorinSystem& system, PelorinActionParams* params) {
        return current()->record(static_cast<int>(Id), system, params);
    }
    template <std::size_t... Id>
    static constexpr std::array<SystemServices::ActionRow, sizeof...(Id)> rows(std::index_sequence<Id...>) {
        return {&row<Id>...};
    }
    static SystemServices::ActionRow rowOf(int id) {
        static constexpr auto kRows = rows(std::make_index_sequence<PelorinSystem::kActionSlots>());
        ActionRecorder* recorder = current();
        if (recorder == nullptr || !PelorinSystem::isValidActionId(id)) return nullptr;
        if (recorder->ids_.empty() || recorder->ids_.count(id) != 0) return kRows[static_cast<std::size_t>(id)];
        return recorder->previous_ != nullptr ? recorder->previous_(id) : nullptr;
    }

    std::set<int> ids_;
    SystemServices::ActionRows previous_ = nullptr;
};

}  // namespace action_test

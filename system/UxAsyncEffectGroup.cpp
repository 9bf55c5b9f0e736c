#include "system/UxAsyncEffectGroup.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/FCString.h"
#include "system/PelorinSystem.h"

namespace {

// The records' separator, the fields' separator and what is skipped
// before a field.
constexpr char kEffectGroupRecordSeparator = '\f';
constexpr char kEffectGroupFieldSeparators[] = ",";
constexpr char kEffectGroupBlanks[] = " \t";
// The fields of a record: with a command code below 2 the payload is the
// eighth field, else the ninth.
constexpr int kEffectGroupShortFields = 8;
constexpr int kEffectGroupFields = 9;
constexpr int kEffectGroupShortCodes = 2;
// The most ints a record carries.
constexpr int kEffectGroupMostInts = 20;

// The voice-direction skip on for a flush, put back as it was.
class EffectGroupSkip {
public:
    explicit EffectGroupSkip(PelorinSystem* system) : system_(system) {
        if (system_ == nullptr) return;
        was_ = system_->isSvdSkip();
        system_->setSvdSkip(true);
    }
    ~EffectGroupSkip() {
        if (system_ != nullptr) system_->setSvdSkip(was_);
    }
    EffectGroupSkip(const EffectGroupSkip&) = delete;
    EffectGroupSkip& operator=(const EffectGroupSkip&) = delete;

private:
    PelorinSystem* system_;
    bool was_ = false;
};

// A step or flush in progress, counted so that an emptying meanwhile keeps
// the items alive.
class EffectGroupRunning {
public:
    explicit EffectGroupRunning(int& running) : running_(running) { ++running_; }
    ~EffectGroupRunning() { --running_; }
    EffectGroupRunning(const EffectGroupRunning&) = delete;
    EffectGroupRunning& operator=(const EffectGroupRunning&) = delete;

private:
    int& running_;
};

}  // namespace

UxAsyncEffectGroup::UxAsyncEffectGroup(PelorinSystem& system, LocalHolder& holder, LocalPosCorrector& corrector,
                                       SelectItemManager* managers) {
    setContext(system, holder, corrector, managers);
}

UxAsyncEffectGroup::~UxAsyncEffectGroup() {
    if (system_ != nullptr) system_->voiceDirection().unlink(this);
}

void UxAsyncEffectGroup::setContext(PelorinSystem& system, LocalHolder& holder, LocalPosCorrector& corrector,
                                    SelectItemManager* managers) {
    system_ = &system;
    holder_ = &holder;
    corrector_ = &corrector;
    managers_ = managers;
}

void UxAsyncEffectGroup::parse(const char* text) {
    if (text == nullptr) return;
    std::string_view rest(text);
    for (;;) {
        const std::size_t end = rest.find(kEffectGroupRecordSeparator);
        parseRecord(std::string(rest.substr(0, end)).c_str());
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

void UxAsyncEffectGroup::parseRecord(const char* text) {
    // Each split reads from the start of a text of its own.
    FCString head(text);
    FCString first;
    head.split(&first, 1, kEffectGroupFieldSeparators, false, false, kEffectGroupBlanks);
    const int code = first.toInt();
    const int count = code < kEffectGroupShortCodes ? kEffectGroupShortFields : kEffectGroupFields;
    FCString record(text);
    FCString fields[kEffectGroupFields];
    record.split(fields, count, kEffectGroupFieldSeparators, true, false, kEffectGroupBlanks);
    const int ints = fields[1].toInt();
    const int strings = fields[2].toInt();
    const int variant = fields[3].toInt();
    const pf::DWORD time = fields[4].toULong();
    FCString& payload = fields[count - 1];

    auto item = std::make_unique<UxAsyncEffectItem>(time, CMD_DATA::makeCode(code, ints, strings, variant));
    if (ints > 0) {
        if (ints > kEffectGroupMostInts || strings != 0) return;
        FCString values[kEffectGroupMostInts];
        FCString list(payload.getText());
        list.split(values, ints, kEffectGroupFieldSeparators, true, false, kEffectGroupBlanks);
        for (int k = 0; k < ints; ++k) item->record().ints[k] = values[k].toInt();
    } else {
        if (ints < 0 || strings != 1) return;
        item->record().strings[0] = payload.getText();
    }
    append(std::move(item));
}

void UxAsyncEffectGroup::append(std::unique_ptr<UxAsyncEffectItem> item) {
    const pf::DWORD time = item->time();
    const auto at = std::upper_bound(byTime_.begin(), byTime_.end(), time,
                                     [](pf::DWORD t, const UxAsyncEffectItem* other) { return t < other->time(); });
    byTime_.insert(at, item.get());
    items_.push_back(std::move(item));
}

bool UxAsyncEffectGroup::step(pf::DWORD now) {
    if (start_ == 0) start_ = now != 0 ? now : 1;
    // A group started at clock 0 stands at 1: one step later the clock may
    // still read 0, which is no time at all rather than 2^32 - 1 ms.
    const pf::DWORD elapsed = now == 0 && start_ == 1 ? 0 : now - start_;
    {
        const EffectGroupRunning running(running_);
        // By index: a handler that empties the group ends the walk.
        for (std::size_t k = 0; k < byTime_.size(); ++k) byTime_[k]->runIfDue(*this, elapsed);
    }
    if (running_ == 0) retired_.clear();
    return isPending();
}

void UxAsyncEffectGroup::flush() {
    {
        const EffectGroupRunning running(running_);
        const EffectGroupSkip skip(system_);
        for (std::size_t k = 0; k < byTime_.size(); ++k) byTime_[k]->runNow(*this);
    }
    clearItems();
}

void UxAsyncEffectGroup::discard() { clearItems(); }

void UxAsyncEffectGroup::clearItems() {
    byTime_.clear();
    if (running_ > 0) {
        for (auto& item : items_) retired_.push_back(std::move(item));
        items_.clear();
        return;
    }
    items_.clear();
    retired_.clear();
}

int UxAsyncEffectGroup::doneCount() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& item) { return item->isDone(); }));
}

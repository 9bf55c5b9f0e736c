/*
 * Keeps two atomic hook pointers, null until higher code installs them, and passes each dialog
 * request to the installed hook or answers it with null or IDCANCEL.
 */
#include "foundation/FoundationServices.h"

#include <atomic>

namespace {

std::atomic<FoundationServices::ProgressFactory> progressFactory{nullptr};
std::atomic<FoundationServices::OverwriteQuery> overwriteQuery{nullptr};

}  // namespace

void FoundationServices::ProgressRecord::set(pf::LONG start, pf::LONG pos, pf::LONG end, const char* text,
                                             bool flag) {
    rangeStart = start;
    position = pos;
    rangeEnd = end;
    message = FCString(text ? text : "");
    // Only bit 0 changes: flags 0x6 become 0x7 for false and stay 0x6 for true.
    flags = (flags & ~kFlagParam) | (flag ? 0 : kFlagParam);
}

FoundationServices::ProgressFactory FoundationServices::installProgressFactory(ProgressFactory factory) {
    return progressFactory.exchange(factory);
}

FoundationServices::OverwriteQuery FoundationServices::installOverwriteQuery(OverwriteQuery query) {
    return overwriteQuery.exchange(query);
}

std::unique_ptr<FoundationServices::ProgressDialog> FoundationServices::openProgress(
    const ProgressRequest& request) {
    // Loaded once, so that the null test and the call see the same pointer even if another thread
    // swaps the hook in between.
    const ProgressFactory factory = progressFactory.load();
    if (factory == nullptr || request.settings.templateId <= 0) return nullptr;
    return factory(request);
}

int FoundationServices::queryOverwrite(FCContainerQueryCopy& record, pf::HWND parent) {
    const OverwriteQuery query = overwriteQuery.load();
    return query ? query(record, parent) : pf::IDCANCEL;
}

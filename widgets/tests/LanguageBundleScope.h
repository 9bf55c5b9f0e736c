// A language bundle of bundles/ (lang_jp.json, ...) loaded as the dialogs'
// resource module while the scope lives, with its code page active; the
// previous module is put back and the bundle's resources removed at its
// end.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/Resources.h"
#include "platform/text/CodePage.h"
#include "widgets/FCDialog.h"

namespace widgets_testing {

class LanguageBundleScope {
public:
    // module: a handle of the test's own, unlike any other test's.
    LanguageBundleScope(const std::string& bundlePath, std::uintptr_t module, pf::UINT codePage)
        : module_(reinterpret_cast<pf::HMODULE>(module)) {
        loaded_ = pf::loadResourceBundle(module_, bundlePath) && pf::setActiveCodePage(codePage);
        previous_ = FCDialog::setResourceModule(module_);
    }
    ~LanguageBundleScope() {
        FCDialog::setResourceModule(previous_);
        pf::removeResources(module_);
    }
    LanguageBundleScope(const LanguageBundleScope&) = delete;
    LanguageBundleScope& operator=(const LanguageBundleScope&) = delete;

    bool loaded() const { return loaded_; }

private:
    pf::HMODULE module_;
    pf::HMODULE previous_ = nullptr;
    bool loaded_ = false;
};

}  // namespace widgets_testing

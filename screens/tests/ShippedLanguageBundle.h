// The shipped Japanese language bundle loaded as the resource module of
// the dialogs, in code page 932, while the object lives; the previous
// module comes back after.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/Resources.h"
#include "platform/text/CodePage.h"
#include "widgets/FCDialog.h"

namespace screens_test {

class ShippedLanguageBundle {
public:
    ShippedLanguageBundle() = default;
    ~ShippedLanguageBundle() {
        if (!loaded_) return;
        FCDialog::setResourceModule(previous_);
        pf::removeResources(module_);
    }
    ShippedLanguageBundle(const ShippedLanguageBundle&) = delete;
    ShippedLanguageBundle& operator=(const ShippedLanguageBundle&) = delete;

    // True when the bundle was read and the code page set.
    bool load() {
        if (!pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json")) return false;
        previous_ = FCDialog::setResourceModule(module_);
        loaded_ = true;
        return pf::setActiveCodePage(932);
    }

private:
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7176});
    pf::HMODULE previous_ = nullptr;
    bool loaded_ = false;
};

}  // namespace screens_test

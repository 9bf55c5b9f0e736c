/*
 * Remembers one earlier code page, with -1 standing for none, and undoes the switch once.
 */
#include "foundation/FCCodePageGuard.h"

#include "foundation/FCString.h"
#include "platform/text/CodePage.h"

FCCodePageGuard::~FCCodePageGuard() { restore(); }

void FCCodePageGuard::set(pf::UINT codePage) {
    const pf::UINT current = FCString::getCodePage();
    // A second set drops the page remembered before, so call restore first to get that one back.
    previous_ = -1;
    if (codePage == 0 || codePage == current) return;
    if (pf::setActiveCodePage(codePage)) previous_ = static_cast<pf::LONG>(current);
}

void FCCodePageGuard::restore() {
    if (previous_ == -1) return;
    pf::setActiveCodePage(static_cast<pf::UINT>(previous_));
    previous_ = -1;
}

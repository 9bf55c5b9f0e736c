// PelorinSelectViewProp: the definition of a select view, read from its
// layout: its layers, pages and other settings. So far it is empty (the
// layouts come with the select views).
#pragma once

class PelorinSelectViewProp {
public:
    PelorinSelectViewProp() = default;
    PelorinSelectViewProp(const PelorinSelectViewProp&) = delete;
    PelorinSelectViewProp& operator=(const PelorinSelectViewProp&) = delete;

    // The definition emptied.
    void clear() {}
};

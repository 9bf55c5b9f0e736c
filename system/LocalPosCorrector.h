// LocalPosCorrector: the system object's per-character position
// corrections, kept in a text register at every block entry and read back
// after a load. So far it holds no correction: its text form is empty, and
// reading a text leaves it empty.
#pragma once

class FCString;

class LocalPosCorrector {
public:
    LocalPosCorrector() = default;
    LocalPosCorrector(const LocalPosCorrector&) = delete;
    LocalPosCorrector& operator=(const LocalPosCorrector&) = delete;

    // No correction left.
    void clear() {}
    // The text form into out (replacing it).
    void save(FCString& out) const;
    // Back from a text of save's form.
    void load(const FCString& text);
};

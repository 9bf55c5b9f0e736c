/*
 * Builds the program's messages from fixed templates and up to two details, and keeps one
 * process-wide mark of a failed start. A line goes from lineTemplate through text, which puts the
 * details in as UTF-8, to print, which writes it. fail does the same and sets the mark as well, so
 * a plain notice has to go through print and an error that ends the start through fail. The mark
 * stays set until reset is called.
 */
#include "game/StartReport.h"

#include <atomic>
#include <cstdio>

#include "platform/text/CodePage.h"

namespace {

// Set by fail and cleared by reset; it is atomic, so it can be asked for on a thread other than
// the one that failed.
std::atomic<bool> startFailed{false};

// The switch has no default case, so a compiler can warn about a Line value without a text. The
// templates end without a line break, because print adds it. A value outside the enumeration gives
// an empty text.
const char* lineTemplate(StartReport::Line line) {
    switch (line) {
    case StartReport::Line::kUsage:
        return "Usage: game [/E mode] [/P kind] [/C title] [/U folder] [title]\n"
               "Runs the game of the current folder (its Vantrel.ini), or the demo game beside the\n"
               "program when the folder has no Vantrel.ini.\n"
               "  /E mode     editor mode: 0 the game, 1 the position editor, 2 the layouter; an\n"
               "              editor starts at a scene of the game's scenario module (\"_posit\",\n"
               "              \"layouter\"): the demo has the position editor's, not the layouter's\n"
               "  /P kind     the partner editor: 1 pelorinEditor, 2 sumbraxEd\n"
               "  /C title    the partner editor's window title\n"
               "  /U folder   the user folder, in place of [setting] USER_FOLDER\n"
               "  title       a word of its own is the partner editor's window title as well\n"
               "  -h, --help  this text\n"
               "Switch letters may be small; each switch takes the word after it.";
    case StartReport::Line::kUnknownWord:
        return "game: unknown word \"%1\" on the command line (game --help lists the words)";
    case StartReport::Line::kNoDemoFolder:
        return "game: no Vantrel.ini here and no demo folder beside the program";
    case StartReport::Line::kNoDisplay:
        return "game: no display to show the game on";
    case StartReport::Line::kWindowNotShown:
        return "game: the game window cannot be shown on the display";
    case StartReport::Line::kUnguardedRun:
        return "game: no single-instance lock (%1); starting anyway";
    case StartReport::Line::kLaterCopyUnreachable:
        return "game: a later copy cannot reach this one";
    case StartReport::Line::kSecondCopy:
        return "game: \"%1\" runs already; it was asked to the front and this copy ends";
    case StartReport::Line::kUserFolderRefused:
        return "game: no user folder \"%1\" to write in; the game cannot start without one";
    case StartReport::Line::kEnvironmentDeclined:
        return "game: the start was declined";
    case StartReport::Line::kManagerWindowNotMade:
        return "game: the manager window cannot be made";
    case StartReport::Line::kModuleNotLoaded:
        return "game: the scenario module \"%1\" cannot be loaded ([release] scenario of Vantrel.ini)";
    // The one template with a %2; for the others the second detail goes unused.
    case StartReport::Line::kUnknownEntry:
        return "game: the scenario module \"%1\" has no scene \"%2\" ([release] entry of Vantrel.ini)";
    // The scene's name is part of the text, so the entry that the host window passes as the second
    // detail does not show up.
    case StartReport::Line::kNoPositionEditor:
        return "game: the scenario module \"%1\" has no scene \"_posit\", where the position editor (/E 1) "
               "starts: this game does not offer it";
    case StartReport::Line::kNoLayouter:
        return "game: the scenario module \"%1\" has no scene \"layouter\", where the layouter (/E 2) starts: "
               "this game does not offer it";
    case StartReport::Line::kNoScenarioNamed:
        return "game: Vantrel.ini names no scenario module ([release] scenario); it was looked for at %1";
    case StartReport::Line::kFirstScriptNotLoaded:
        return "game: the scenario script \"%1\" cannot be loaded; the game cannot start";
    }
    return "";
}

// A detail that is not UTF-8 already (a name read from "Vantrel.ini", say)
// is a text of the active code page.
std::string utf8Of(const std::string& text) {
    // A text counts as UTF-8 when converting it from UTF-8 gives the same bytes back. Plain ASCII
    // passes here, and a conversion without a result does not compare equal.
    if (pf::toUtf8(pf::CP_UTF8, text) == text) return text;
    // If this conversion has no result either, the bytes go out unchanged, so the line still
    // carries its detail.
    return pf::toUtf8(pf::CP_ACP, text).value_or(text);
}

}  // namespace

// Goes through the template once and copies it character by character. Inserted details are not
// searched again, so a folder called "%2" comes out as "%2", and a percent sign before anything
// but 1 or 2 is kept.
std::string StartReport::text(Line line, const std::string& first, const std::string& second) {
    std::string out;
    for (const char* p = lineTemplate(line); *p != '\0'; ++p) {
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            out += utf8Of(p[1] == '1' ? first : second);
            ++p;
            continue;
        }
        out += *p;
    }
    return out;
}

void StartReport::print(Line line, const std::string& first, const std::string& second) {
    // The line and its break are joined first and go out in a single write.
    const std::string out = text(line, first, second) + "\n";
    std::fputs(out.c_str(), stderr);
}

void StartReport::fail(Line line, const std::string& first, const std::string& second) {
    // Marked before the line is written, so the failure counts even when standard error takes no
    // text.
    startFailed.store(true);
    print(line, first, second);
}

bool StartReport::failed() { return startFailed.load(); }

void StartReport::reset() { startFailed.store(false); }

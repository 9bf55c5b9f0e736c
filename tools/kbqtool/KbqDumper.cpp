/*
 * Turns the bytes of a KBQ file into text, with directive lines for version, cipher and includes
 * and then a line for each record. The header is parsed twice: first on the raw bytes, because the
 * version is needed to decipher the body, then on the deciphered ones, after which the same cursor
 * goes on into the records. The include count serves as the test of the key, and no text is
 * written before that test. Remarks on what does not fit the text form follow a semicolon.
 */
#include "KbqDumper.h"

#include <cstdio>
#include <optional>

#include "foundation/UxMemoryReader.h"
#include "platform/text/CodePage.h"
#include "system/CMD_DATA.h"
#include "system/CommandNames.h"
#include "system/KbqHeader.h"
#include "system/KbqKeys.h"

namespace {

constexpr unsigned kDumpCodePage = 932;

// A code page text in the text form's quotes: UTF-8 where the text goes
// there and back exactly, escapes for quotes, backslashes, control bytes
// and bytes that do not convert.
std::string quotedText(const std::string& text) {
    std::string out = "\"";
    const std::optional<std::string> utf8 = pf::toUtf8(kDumpCodePage, text);
    // Some characters of code page 932 have more than one byte form, and only one of them comes
    // back from UTF-8, so a conversion that succeeds is not enough. If the bytes differ, the
    // original bytes are shown, with every one from 0x80 up as an escape. In the exact case the
    // loop walks UTF-8, whose multibyte characters hold no byte below 0x80, so no part of one is
    // taken for a quote or a backslash.
    const bool exact = utf8 && pf::fromUtf8Exactly(kDumpCodePage, *utf8) == text;
    const std::string& shown = exact ? *utf8 : text;
    for (char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (byte < 0x20 || byte == 0x7F || (!exact && byte >= 0x80)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string recordText(const CMD_DATA& record) {
    const char* name = CommandNames::name(record.commandId());
    // A command without a name is written by number: id 300, variant 2, ints 5 and 7 and the
    // string abc give #300/2 5 7 | "abc". Variant 0 is left out.
    std::string line = name != nullptr ? name : "#" + std::to_string(record.commandId());
    if (record.variant() != 0) line += "/" + std::to_string(record.variant());
    // The counts come from the file and may exceed the slots of the record, so they are capped
    // before they index the arrays.
    const int ints = record.intCount() < CMD_DATA::kIntSlots ? record.intCount() : CMD_DATA::kIntSlots;
    for (int i = 0; i < ints; ++i) line += " " + std::to_string(record.ints[i]);
    const int strings = record.stringCount() < CMD_DATA::kStringSlots ? record.stringCount() : CMD_DATA::kStringSlots;
    if (strings > 0) line += " |";
    for (int i = 0; i < strings; ++i) line += " " + quotedText(record.strings[i].getText());
    if (record.intCount() > CMD_DATA::kIntSlots || record.stringCount() > CMD_DATA::kStringSlots)
        line += " ; " + std::to_string(record.intCount()) + " ints, " + std::to_string(record.stringCount()) +
                " strings in the file, the surplus skipped";
    return line;
}

std::string hexLine(const std::vector<unsigned char>& bytes, unsigned from, unsigned to) {
    char head[32];
    std::snprintf(head, sizeof head, "; 0x%06X:", from);
    std::string line = head;
    for (unsigned i = from; i < to; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02X", bytes[i]);
        line += byte;
    }
    return line;
}

}  // namespace

KbqDumper::Result KbqDumper::dump(std::vector<unsigned char> bytes, const std::string& fileName,
                                  const Options& options, std::string& text, std::string& error) {
    text.clear();
    const auto size = static_cast<unsigned>(bytes.size());
    KbqHeader header;
    int version = 0;
    {
        UxMemoryReader probe(bytes.data(), size);
        header.parse(probe, &version);
    }
    const std::uint32_t key = KbqKeys::keyFor(fileName.c_str(), options.engineKeyForced ? KbqKeys::kUseEngineKey : 0,
                                              options.scenarioKey, options.engineKey);
    // Deciphers in place, so the second parse, the records and the hex lines all see the
    // deciphered bytes.
    KbqKeys::applyBodyCipher(bytes.data(), size, version, key);
    UxMemoryReader cursor(bytes.data(), size);
    if (!header.parse(cursor)) {
        error = header.isTruncated() ? "the header is cut short"
                : header.wrongMagic() ? "not a KBQ file"
                                      : "a version above 3";
        return Result::kBroken;
    }
    // The include count is the body's first word: read with another key than
    // the file's, it comes out as noise, never the few names a file holds.
    if (version > KbqKeys::kLastPlainVersion &&
        (header.includeCount < 0 || header.includeCount > KbqHeader::kMaxIncludes)) {
        error = key == 0 ? "the body is enciphered, and no key was given"
                         : "the body is enciphered with another key than the one given";
        return Result::kWrongKey;
    }
    text += ".version " + std::to_string(version) + "\n";
    // If both keys are the same number, the key cannot tell which was chosen, and the line says
    // scenario.
    if (version > KbqKeys::kLastPlainVersion)
        text += std::string(".cipher ") + (key == options.engineKey && options.engineKey != options.scenarioKey ? "engine" : "scenario") + "\n";
    if (version != 0 && (header.includeCount != 0 || header.includeList[0] != '\0')) {
        std::string list = header.includeList;
        int fields = list.empty() ? 0 : 1;
        // Names are counted by their commas: "a,b,c" has two and gives 3, an empty list gives 0. A
        // count that disagrees with the header is only remarked on, not refused.
        for (char c : list) fields += c == ',' ? 1 : 0;
        const std::optional<std::string> utf8 = pf::toUtf8(kDumpCodePage, list);
        text += ".include " + (utf8 ? *utf8 : list) + "\n";
        if (fields != header.includeCount) text += "; the header counts " + std::to_string(header.includeCount) + " includes\n";
    }
    CMD_DATA record;
    for (int i = 0; i < header.recordCount; ++i) {
        // Taken before the command word is read, so that the hex line covers the whole record.
        const unsigned start = cursor.position();
        pf::DWORD code = 0;
        if (!cursor.readWords(&code, 1) || !record.read(i, code, cursor)) {
            // The lines of the records before this one stay in text; the caller gets them together
            // with the error.
            error = "record " + std::to_string(i) + " of " + std::to_string(header.recordCount) + " runs past the end";
            return Result::kBroken;
        }
        if (options.hex) text += hexLine(bytes, start, cursor.position()) + "\n";
        text += recordText(record) + "\n";
    }
    if (cursor.remaining() != 0) text += "; " + std::to_string(cursor.remaining()) + " bytes after the last record\n";
    return Result::kWhole;
}

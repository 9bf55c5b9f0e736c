// KbqDumper: a KBQ file's bytes written back in the text form that
// KbqAssembler reads, through the loader's own header and record readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KbqDumper {
public:
    struct Options {
        std::uint32_t scenarioKey = 0;
        std::uint32_t engineKey = 0;
        // Read with the engine's key whatever the name (the loader's flag).
        bool engineKeyForced = false;
        // Each record's bytes as a comment line before it.
        bool hex = false;
    };

    enum class Result {
        kWhole,
        // Not a whole KBQ file: the text holds what could be read.
        kBroken,
        // An enciphered body that the key does not decipher: no text.
        kWrongKey,
    };

    // The text of the file's bytes (a copy is deciphered); fileName is the
    // file's name, whose "$" chooses the engine's key. A message in error
    // unless the file is whole.
    Result dump(std::vector<unsigned char> bytes, const std::string& fileName, const Options& options,
                std::string& text, std::string& error);
};

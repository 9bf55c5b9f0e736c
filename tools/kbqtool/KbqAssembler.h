// KbqAssembler: the text form of a KBQ scenario (README.md of this folder)
// turned into the file's bytes, as the loader reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KbqAssembler {
public:
    // The keys a version 3 body may be scrambled with.
    struct Keys {
        std::uint32_t scenario = 0;
        std::uint32_t engine = 0;
    };

    // Assembles the text; false with a message naming the line on the first
    // fault (the bytes are then not to be used). outputName is the file
    // name the bytes are meant for: a name beginning with "$" is scrambled
    // with the engine's key unless the text says otherwise.
    bool assemble(const std::string& text, const std::string& outputName, const Keys& keys,
                  std::vector<unsigned char>& bytes, std::string& error);
};

// kbqtool: assembles KBQ scenario files from their text form and dumps them
// back to it (README.md of this folder).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "KbqAssembler.h"
#include "KbqDumper.h"
#include "foundation/LittleEndian.h"
#include "platform/files/PathMap.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface24.h"
#include "system/KbqKeys.h"

namespace {

constexpr char kUsage[] =
    "usage: kbqtool asm [key options] INPUT.txt OUTPUT.kbq\n"
    "       kbqtool dump [--hex] [--engine] [key options] INPUT.kbq\n"
    "key options: --key N (the game's scenario key), or --ini Vantrel.ini [--picture key.bmp] [--sysver N]\n";
// What a dump that the key does not decipher says about the key options.
constexpr char kKeyAdvice[] =
    "a version 3 file is read with its game's scenario key: --key N, or --ini with the game's Vantrel.ini and\n"
    "--picture with the program's key picture (keys/key152.bmp beside the program; --sysver N for the game's\n"
    "[setting] SYSVER); a file that the game loads with the engine's key reads with --engine\n";
// A BMP file's own header, before the packed picture.
constexpr std::size_t kBmpFileHeader = 14;

struct ToolOptions {
    // Optional, so that a key given as 0 still counts as given and keeps the settings file from
    // being used.
    std::optional<std::uint32_t> key;
    std::string ini;
    std::string picture;
    std::uint32_t systemVersion = 0;
    bool hex = false;
    bool engine = false;
    // The arguments that are not options, in their order: for asm the input and then the output.
    std::vector<std::string> files;
};

bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The stream buffer iterators take each byte as it is, without skipping white space. An empty
    // file is a success with no bytes.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes through a temporary file beside the target and a rename, so that
// a failed write leaves the old file whole.
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    // Beside the target, and so on the same file system, because a rename cannot cross from one to
    // another.
    const std::string temporary = path + ".kbqtool-tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Without the flush, a full disk might show only when the stream closes, after the test
        // below. The block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::uint32_t> numberArgument(const char* text) {
    char* end = nullptr;
    // Base 0 lets the prefix choose: 16 and 0x10 are both sixteen, 010 is eight.
    const unsigned long long value = std::strtoull(text, &end, 0);
    // Refuses text without digits, trailing characters as in 12z, and values that do not fit in 32
    // bits. A number too long even for strtoull comes back as its maximum and fails the same range
    // test.
    if (end == text || *end != '\0' || value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

bool parseOptions(int argc, char** argv, ToolOptions& options) {
    // Starts after the program name and the command. A repeated option overwrites the earlier
    // value, while file names add up.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i onto the value, so that the loop does not read it again as an option or a file;
        // null when the option is the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--hex") options.hex = true;
        else if (arg == "--engine") options.engine = true;
        else if (arg == "--key" || arg == "--sysver") {
            const char* text = value();
            const std::optional<std::uint32_t> number = text != nullptr ? numberArgument(text) : std::nullopt;
            if (!number) return false;
            if (arg == "--key") options.key = number;
            else options.systemVersion = *number;
        } else if (arg == "--ini" || arg == "--picture") {
            const char* text = value();
            if (text == nullptr) return false;
            (arg == "--ini" ? options.ini : options.picture) = text;
        } else if (!arg.empty() && arg[0] == '-') {
            // An unknown option is an error instead of a file name, so a path that begins with a
            // dash has to be written as ./-name.
            return false;
        } else {
            options.files.push_back(arg);
        }
    }
    return true;
}

// The game's scenario key: given, or from its settings and key picture as
// the system object makes it; 0 without either.
bool scenarioKey(const ToolOptions& options, std::uint32_t& key) {
    key = options.key.value_or(0);
    // An explicit key wins over the settings file and the picture, which are then not even opened.
    if (options.key || options.ini.empty()) return true;
    std::string windowsPath;
    char full[4096];
    // realpath gives an absolute path without links, and null for a file that does not exist; the
    // Windows form of that path is what the settings value is calculated from.
    if (realpath(options.ini.c_str(), full) == nullptr || !pf::windowsPathFromHost(full, windowsPath)) {
        std::cerr << "kbqtool: cannot read " << options.ini << "\n";
        return false;
    }
    const std::uint32_t iniValue = KbqKeys::calcIniValue(windowsPath.c_str(), options.systemVersion);
    if (options.picture.empty()) return true;
    std::vector<unsigned char> bmp;
    // The size test comes before the look at the two letters, so a short file is not read past its
    // end. It also leaves at least one byte for the packed picture after the file header.
    if (!readFile(options.picture, bmp) || bmp.size() <= kBmpFileHeader || bmp[0] != 'B' || bmp[1] != 'M') {
        std::cerr << "kbqtool: " << options.picture << " is not a BMP file\n";
        return false;
    }
    FCDib dib;
    dib.createFromPacked(bmp.data() + kBmpFileHeader, bmp.size() - kBmpFileHeader);
    // A picture that could not be made shows as missing bits, so this test has to stand before the
    // surface is created from it.
    if (dib.getBits() == nullptr) {
        std::cerr << "kbqtool: " << options.picture << " is not a picture\n";
        return false;
    }
    FCVSurface24 picture;
    picture.createFromDib(dib);
    // The key joins both sources: the bits gathered from one column of the picture and the value
    // from the settings file.
    key = KbqKeys::scenarioKey(KbqKeys::gatherBits(picture, KbqKeys::kScenarioKeyColumn), iniValue);
    return true;
}

std::string baseName(const std::string& path) {
    // Takes either kind of slash: data/$start.kbq gives $start.kbq. The directory has to go,
    // because the "$" that chooses the engine's key counts only at the beginning of the name.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Exit codes, here and in dumpCommand: 2 for a wrong command line, 1 for a failure while working,
// 0 for success.
int assembleCommand(const ToolOptions& options) {
    if (options.files.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<unsigned char> source;
    if (!readFile(options.files[0], source)) {
        std::cerr << "kbqtool: cannot read " << options.files[0] << "\n";
        return 1;
    }
    KbqAssembler::Keys keys;
    keys.engine = KbqKeys::kEngineScenarioKey;
    if (!scenarioKey(options, keys.scenario)) return 1;
    std::vector<unsigned char> bytes;
    std::string error;
    // The name passed is that of the output, not of the text. Nothing is written until the whole
    // text has assembled, so a fault in it leaves an existing output file as it was.
    if (!KbqAssembler().assemble(std::string(source.begin(), source.end()), baseName(options.files[1]), keys, bytes,
                                 error)) {
        std::cerr << options.files[0] << ": " << error << "\n";
        return 1;
    }
    if (!writeFile(options.files[1], bytes)) {
        std::cerr << "kbqtool: cannot write " << options.files[1] << "\n";
        return 1;
    }
    return 0;
}

int dumpCommand(const ToolOptions& options) {
    if (options.files.size() != 1) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<unsigned char> bytes;
    if (!readFile(options.files[0], bytes)) {
        std::cerr << "kbqtool: cannot read " << options.files[0] << "\n";
        return 1;
    }
    KbqDumper::Options dumpOptions;
    dumpOptions.engineKey = KbqKeys::kEngineScenarioKey;
    dumpOptions.engineKeyForced = options.engine;
    dumpOptions.hex = options.hex;
    if (!scenarioKey(options, dumpOptions.scenarioKey)) return 1;
    std::string text;
    std::string error;
    const KbqDumper::Result result =
        KbqDumper().dump(std::move(bytes), baseName(options.files[0]), dumpOptions, text, error);
    // Printed before the result is looked at, so a broken file still shows the records read up to
    // the fault. Messages go to the error stream and stay out of a redirected dump.
    std::cout << text;
    if (result == KbqDumper::Result::kWrongKey) {
        std::cerr << options.files[0] << ": " << error << "\n" << kKeyAdvice;
        return 1;
    }
    if (result != KbqDumper::Result::kWhole) {
        std::cerr << options.files[0] << ": " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    ToolOptions options;
    // The options are parsed before the command is looked at, so a bad option gives the usage text
    // whatever the command.
    if (!parseOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    if (command == "asm") return assembleCommand(options);
    if (command == "dump") return dumpCommand(options);
    std::cerr << kUsage;
    return 2;
}

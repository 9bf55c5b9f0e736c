// The python3 model of movement sequences (data/async_seq_model.py) run
// on a list of cases in its notation: its answers, one a line.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace effects::test {

// Writes the cases to a temporary file, one a line, runs the model script on it and returns the
// printed lines without their line ends. If the pipe cannot be opened the result is empty, so
// callers should check the number of answers.
inline std::vector<std::string> modelOf(const std::vector<std::string>& cases) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto path = std::filesystem::temp_directory_path() / ("async_seq_cases_" + std::to_string(stamp));
    {
        // The inner block closes the stream, so that all cases are on disk before the script reads
        // them.
        std::ofstream file(path);
        for (const std::string& c : cases) file << c << "\n";
    }
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string command = python + " '" TEST_DATA_DIR "/async_seq_model.py' '" + path.string() + "'";
    std::vector<std::string> lines;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            lines.push_back(line);
        }
        ::pclose(pipe);
    }
    // Removed only after pclose, which waits for the script to end.
    std::filesystem::remove(path);
    return lines;
}

}  // namespace effects::test

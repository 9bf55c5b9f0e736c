// Fixture text in a code page, made from UTF-8 by the host's iconv, so that
// the bytes of a fixture never come from the code under test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// The UTF-8 text converted by "iconv -f UTF-8 -t <encoding>" (CP932,
// CP1252, ...). A failed conversion fails the running test.
inline std::string iconvFromUtf8(const std::string& utf8, const char* encoding) {
    char name[] = "/tmp/iconv-fixture-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) {
        ADD_FAILURE() << "cannot make a temporary file";
        return {};
    }
    ::close(fd);
    std::ofstream(name, std::ios::binary) << utf8;
    const std::string command = std::string("iconv -f UTF-8 -t ") + encoding + " " + name;
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe) {
        char chunk[4096];
        std::size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
        if (::pclose(pipe) != 0) ADD_FAILURE() << command << " failed";
    } else {
        ADD_FAILURE() << "cannot run " << command;
    }
    std::remove(name);
    return out;
}

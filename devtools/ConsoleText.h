// ConsoleText: how the debug console's handlers read their words and lay
// out their answers: lines, words without blanks and tabs at their ends,
// lists cut at a separator, lower case, numbers in a radix.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class FCString;

class ConsoleText {
public:
    // The text and a line feed.
    static void line(FCString& out, const char* text);
    // Each text in turn, then a line feed.
    static void line(FCString& out, std::initializer_list<const char*> parts);
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    // The text without blanks and tabs at either end.
    static std::string trim(const std::string& text);
    // The text cut at the separator into at most `most` parts, each
    // trimmed; the last takes the rest.
    static std::vector<std::string> split(const std::string& text, char separator, std::size_t most);
    // ASCII letters in lower case.
    static std::string lower(std::string text);
    // The four bytes of the value from the most significant, 8 binary
    // digits each, joined by "_".
    static std::string binary(std::uint32_t value);
    // "0x" and 8 upper-case hexadecimal digits.
    static std::string hex(std::uint32_t value);
    // The value in a radix: 0 binary, "0x" and decimal together, 2 binary,
    // 16 hexadecimal, 10 signed decimal, any other that radix (2 to 16)
    // and " (base n)".
    static std::string format(int value, int radix);
};

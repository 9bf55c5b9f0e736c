#include "foundation/UxRpn.h"

namespace {

bool isOperandChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isRpnSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

UxRpn::UxRpn(const char* expression) { set(expression); }

UxRpn::~UxRpn() = default;

void UxRpn::set(const char* expression) {
    rpn_.clear();
    expression_ = expression ? expression : "";
    at_ = expression_.getText();
    out_.clear();
    if (*at_ != '\0' && this->expression(0)) rpn_ = out_.c_str();
    out_.clear();
    at_ = nullptr;
}

void UxRpn::skipSpace() {
    while (isRpnSpace(*at_)) ++at_;
}

void UxRpn::emit(char op) {
    out_ += op;
    out_ += ' ';
}

bool UxRpn::expression(int depth) {
    if (!term(depth)) return false;
    while (*at_ == '+' || *at_ == '-') {
        const char op = *at_++;
        if (!term(depth)) return false;
        emit(op);
    }
    return true;
}

bool UxRpn::term(int depth) {
    if (!factor(depth)) return false;
    while (*at_ == '*' || *at_ == '/') {
        const char op = *at_++;
        if (!factor(depth)) return false;
        emit(op);
    }
    return true;
}

bool UxRpn::factor(int depth) {
    skipSpace();
    if (*at_ == '(') {
        if (depth >= kMaxDepth) return false;
        ++at_;
        if (!expression(depth + 1)) return false;
        // The closing parenthesis is stepped over untested; a text that
        // ends first is closed there.
        if (*at_ != '\0') ++at_;
    } else {
        while (isOperandChar(*at_)) out_ += *at_++;
        out_ += ' ';
    }
    skipSpace();
    return true;
}

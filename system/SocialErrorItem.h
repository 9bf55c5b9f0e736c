// SocialErrorItem: the error of a social posting service's reply: the text
// of the request that failed (up to its query, never the query itself),
// the error message the service gave, and the code the system decides on:
//   0    success, no error found;
//   1    the status text is longer than 140 characters;
//   2    the status text is empty;
//   100  the reply was empty;
//   101  the reply is not one the client can read;
//   102  "Status is a duplicate.";
//   104  "Client must provide a 'status' parameter with a value.";
//   255  any other error text;
//   any other value: the code of the first entry of the reply's "errors".
// The posting client (web/) reads it from a reply; the system object shows
// it (dlgErrorFromId).
#pragma once

#include <cstring>

#include "foundation/FCString.h"

class SocialErrorItem {
public:
    static constexpr int kNone = 0;
    static constexpr int kTooLong = 1;
    static constexpr int kEmptyStatus = 2;
    static constexpr int kEmptyReply = 100;
    static constexpr int kUnreadableReply = 101;
    static constexpr int kDuplicate = 102;
    static constexpr int kMissingStatus = 104;
    static constexpr int kOtherError = 255;

    SocialErrorItem() = default;
    SocialErrorItem(const char* request, const char* message) : request_(request), message_(message) {}
    virtual ~SocialErrorItem() = default;

    const FCString& getRequest() const { return request_; }
    const FCString& getMessage() const { return message_; }
    int getCode() const { return code_; }
    void setRequest(const char* text) { request_ = text; }
    void setMessage(const char* text) { message_ = text; }
    void setCode(int code) { code_ = code; }

    // Code 0; unless keepTexts, both texts emptied.
    void clear(bool keepTexts) {
        code_ = kNone;
        if (!keepTexts) {
            request_.clear();
            message_.clear();
        }
    }

    // The code of a service's error text: 0 for an empty text, the code of
    // the two texts the service is known to give (exact match), else 255.
    static int codeOf(const char* text) {
        if (text == nullptr || *text == '\0') return kNone;
        if (std::strcmp(text, "Status is a duplicate.") == 0) return kDuplicate;
        if (std::strcmp(text, "Client must provide a 'status' parameter with a value.") == 0) return kMissingStatus;
        return kOtherError;
    }

    // Reads the error of a reply text: 100 for an empty one, 101 for one
    // that does not parse, else the code of its "error" or "errors"
    // member (0 without either). Returns the code. Defined in web/, which
    // reads the service's replies.
    int parse(const char* reply);

private:
    FCString request_;
    FCString message_;
    int code_ = kNone;
};

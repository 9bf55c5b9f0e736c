// SocialErrorItem: the error item of a social posting service's reply, as
// far as the system object reads it: the text of the request that failed
// and the error message the service gave. The posting client fills it in
// and keeps what more it needs of a reply beside these two.
#pragma once

#include "foundation/FCString.h"

class SocialErrorItem {
public:
    SocialErrorItem() = default;
    SocialErrorItem(const char* request, const char* message) : request_(request), message_(message) {}
    virtual ~SocialErrorItem() = default;

    const FCString& getRequest() const { return request_; }
    const FCString& getMessage() const { return message_; }
    void setRequest(const char* text) { request_ = text; }
    void setMessage(const char* text) { message_ = text; }

private:
    FCString request_;
    FCString message_;
};

// UxHTTPRequest: the description of one multipart/form-data upload for
// UxHTTP::send: the object asked for, the headers, the text fields and the
// files, each kept in ascending order of names.
#pragma once

#include <map>
#include <string>

#include "foundation/FCString.h"

class UxHTTPRequest {
public:
    // Method 0, version "HTTP/1.0", read size 8192, no reply string.
    UxHTTPRequest() = default;
    virtual ~UxHTTPRequest() = default;

    // A null version means "HTTP/1.0". The object URL names the object (its
    // part from the first "/" after the host); empty means the client's own.
    void setRequest(int method, const char* objectUrl, const char* agent, const char* version);
    // The three maps: a name already there keeps its first value.
    void setHeader(const char* name, const char* value);
    void addField(const char* name, const char* value);
    void addFile(const char* fieldName, const char* path);
    // Sets the "Content-Type" header: the type (null: "multipart/form-data"
    // with a boundary, else "application/x-www-form-urlencoded"), with
    // "; boundary=" and the boundary when one is given; the boundary is
    // kept, or emptied without one.
    void setContentType(const char* type, const char* boundary);
    void setReferrer(const char* referrer) { referrer_ = referrer != nullptr ? referrer : ""; }
    void setReadSize(int size) { readSize_ = size; }
    // The reply string of the upload; null: the client's default reply.
    void setReply(FCString* reply) { reply_ = reply; }

    int getMethod() const { return method_; }
    const std::string& getObjectUrl() const { return objectUrl_; }
    const std::string& getVersion() const { return version_; }
    const std::string& getAgent() const { return agent_; }
    const std::string& getReferrer() const { return referrer_; }
    const std::map<std::string, std::string>& getHeaders() const { return headers_; }
    const std::string& getBoundary() const { return boundary_; }
    const std::map<std::string, std::string>& getFields() const { return fields_; }
    const std::map<std::string, std::string>& getFiles() const { return files_; }
    int getReadSize() const { return readSize_; }
    FCString* getReply() const { return reply_; }

    // The multipart body's pieces as send writes them: the field parts and
    // the first file's part header (empty without a file), then the closing
    // text.
    std::string partsText() const;
    std::string closingText() const;
    // The file name of a path: what follows its last "/" or "\".
    static std::string fileNameOf(const std::string& path);

private:
    int method_ = 0;
    std::string objectUrl_;
    std::string version_ = "HTTP/1.0";
    std::string agent_;
    std::string referrer_;
    std::map<std::string, std::string> headers_;
    std::string boundary_;
    std::map<std::string, std::string> fields_;
    std::map<std::string, std::string> files_;
    int readSize_ = 8192;
    FCString* reply_ = nullptr;
};

/*
 * Collects the parts of one form upload and renders the text that surrounds the file's bytes. The
 * setters turn null values into empty or default strings and skip entries with a null name.
 * setContentType stores the boundary from which partsText and closingText build their delimiters,
 * so it must run before either; the file's raw bytes belong between the two texts.
 */
#include "web/UxHTTPRequest.h"

namespace {

constexpr char kRequestLineEnd[] = "\r\n";

}  // namespace

void UxHTTPRequest::setRequest(int method, const char* objectUrl, const char* agent, const char* version) {
    method_ = method;
    objectUrl_ = objectUrl != nullptr ? objectUrl : "";
    agent_ = agent != nullptr ? agent : "";
    version_ = version != nullptr ? version : "HTTP/1.0";
}

void UxHTTPRequest::setHeader(const char* name, const char* value) {
    if (name != nullptr) headers_.emplace(name, value != nullptr ? value : "");
}

void UxHTTPRequest::addField(const char* name, const char* value) {
    if (name != nullptr) fields_.emplace(name, value != nullptr ? value : "");
}

void UxHTTPRequest::addFile(const char* fieldName, const char* path) {
    if (fieldName != nullptr && path != nullptr) files_.emplace(fieldName, path);
}

void UxHTTPRequest::setContentType(const char* type, const char* boundary) {
    const bool withBoundary = boundary != nullptr && *boundary != '\0';
    // An empty boundary counts as none. A null type with boundary "abc" gives
    // "multipart/form-data; boundary=abc"; a null type without one gives the urlencoded form.
    std::string value =
        type != nullptr ? type : (withBoundary ? "multipart/form-data" : "application/x-www-form-urlencoded");
    if (withBoundary) value += std::string("; boundary=") + boundary;
    boundary_ = withBoundary ? boundary : "";
    // The content type follows the last call, unlike the other headers.
    headers_["Content-Type"] = value;
}

std::string UxHTTPRequest::partsText() const {
    std::string text;
    for (const auto& [name, value] : fields_) {
        text += "--" + boundary_ + kRequestLineEnd;
        text += "Content-Disposition: form-data; name=\"" + name + "\"" + kRequestLineEnd;
        text += kRequestLineEnd;
        text += value + kRequestLineEnd;
    }
    if (!files_.empty()) {
        // Only the file with the lowest field name gets a part header. The blank line below ends
        // that header, so the file's bytes must follow directly.
        const auto& [name, path] = *files_.begin();
        text += "--" + boundary_ + kRequestLineEnd;
        text += std::string("Content-Type: application/octet-stream") + kRequestLineEnd;
        text += std::string("Content-Transfer-Encoding: binary") + kRequestLineEnd;
        text += "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileNameOf(path) + "\"" +
                kRequestLineEnd;
        text += kRequestLineEnd;
    }
    return text;
}

std::string UxHTTPRequest::closingText() const {
    // The file's bytes need the line end before the delimiter; the field
    // parts already end with theirs.
    return (files_.empty() ? "" : kRequestLineEnd) + ("--" + boundary_ + "--") + kRequestLineEnd;
}

std::string UxHTTPRequest::fileNameOf(const std::string& path) {
    // The last separator of either kind counts: "a\b/c.txt" gives "c.txt", and a path ending in a
    // separator gives an empty name.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// FCString in object streams: the record written and read through an FCFile.
#include <cstring>
#include <string_view>

#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FCString.h"
#include "foundation/FileRemaining.h"
#include "foundation/LittleEndian.h"
#include "platform/text/CodePage.h"

namespace {

constexpr pf::DWORD kMarker = 0x7FFFFFFF;
// The longest record load accepts (bytes with the zero), beside the bytes
// left in the file: a corrupt count never asks for more memory than this.
constexpr pf::DWORD kMaxRecordBytes = 256u << 20;

bool readWord(FCFile& file, pf::DWORD& value) {
    unsigned char bytes[4];
    if (file.read(bytes, 4) != 4) return false;
    value = loadU32(bytes);
    return true;
}

}  // namespace

void FCString::save(FCFile& file) const {
    if (!file.isOpen()) return;
    unsigned char header[12];
    storeU32(header, kMarker);
    storeU32(header + 4, 0);
    storeU32(header + 8, static_cast<pf::DWORD>(getLength()) + 1);
    file.write(header, sizeof header);
    file.write(getText(), static_cast<pf::DWORD>(getLength()) + 1);
}

bool FCString::load(FCFile& file) {
    if (!file.isOpen()) return false;
    const pf::DWORD start = file.getPosition();
    const auto refuse = [&] {
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
        return false;
    };
    pf::DWORD encoding = 0;
    pf::DWORD count = 0;
    if (!readWord(file, count)) return refuse();
    if (count == kMarker && !(readWord(file, encoding) && readWord(file, count))) return refuse();
    const pf::INT64 left = bytesRemaining(file);
    if (count < 1 || count > kMaxRecordBytes || pf::INT64{count} > left) return refuse();

    // A buffer that cannot be had refuses the record as a bad one would.
    FCHeapPtr buffer(count);
    char* bytes = static_cast<char*>(buffer.get());
    if (!bytes || file.read(bytes, count) != count) return refuse();
    bytes[count - 1] = 0;
    if (encoding & 0xFF) {
        const auto text = pf::fromUtf8(0, std::string_view(bytes, std::strlen(bytes)));
        create(getBlockSize(), text ? text->c_str() : bytes);
    } else {
        create(getBlockSize(), bytes);
    }
    return true;
}

int FCString::peekLength(FCFile& file) {
    if (!file.isOpen()) return 0;
    const pf::DWORD start = file.getPosition();
    pf::DWORD word = 0;
    const bool read = readWord(file, word);
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
    return read && word != 0 ? static_cast<int>(word - 1) : 0;
}

// FCDib: loading from files, BMP files and bitmap resources.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"
#include "foundation/FCString.h"
#include "foundation/HeapText.h"
#include "foundation/LittleEndian.h"
#include "platform/system/Resources.h"
#include "surface/DibShape.h"
#include "surface/FCBitmapFileHeader.h"
#include "surface/FCCg.h"
#include "surface/FCDib.h"
#include "surface/PictureFormat.h"
#include "surface/PictureTarget.h"
#include "surface/SurfaceServices.h"
#include "surface/UxImageInfo.h"

namespace {

// Offsets within a file are moved to with 32-bit signed seeks.
constexpr std::uint64_t kLargestOffset = 0x7FFFFFFF;
// A module resource of this type holds an MCG picture: the tag "HXV ", the
// 32-bit length of the MCG data, then the data.
constexpr char kHxvType[] = "HXV";
constexpr pf::BYTE kHxvTag[4] = {'H', 'X', 'V', ' '};
constexpr std::size_t kHxvHeader = 8;

// Copies a packed DIB from the MCG decoder into the DIB and frees it; null
// leaves the DIB empty.
void adoptMcg(FCDib& dib, pf::BYTE* packed, std::size_t size) {
    const std::unique_ptr<pf::BYTE, HeapFree> held(packed);
    if (held) dib.createFromPacked(held.get(), size);
}

}  // namespace

void FCDib::load(const char* nameOrId, pf::HMODULE module, pf::LONG key) {
    const auto value = reinterpret_cast<std::uintptr_t>(nameOrId);
    if (value > kLargestResourceId) {
        loadFile(FCString(nameOrId), key);
        return;
    }
    release();
    if (module == nullptr) module = FCResource::getModule();
    std::vector<pf::BYTE> data;
    if (pf::findResource(module, pf::RT_BITMAP, static_cast<pf::UINT>(value), data)) {
        createFromPacked(data.data(), data.size());
    } else if (pf::findResource(module, kHxvType, static_cast<pf::UINT>(value), data) &&
               data.size() >= kHxvHeader && std::equal(std::begin(kHxvTag), std::end(kHxvTag), data.begin())) {
        // The stated length never reaches past the resource's own bytes.
        const std::size_t length = std::min<std::size_t>(loadU32(data.data() + 4), data.size() - kHxvHeader);
        FCMcg mcg;
        std::size_t size = 0;
        pf::BYTE* packed = mcg.decode(data.data() + kHxvHeader, length, &size);
        adoptMcg(*this, packed, size);
    }
}

void FCDib::loadFile(const FCString& name, pf::LONG key) {
    release();
    if (name.isEmpty()) {
        FCString chosen;
        if (SurfaceServices::chooseFileToOpen(chosen)) load(chosen.getText(), nullptr, key);
        return;
    }
    FCFile file;
    file.openRead(name.getText());
    loadFromFile(file, key);
}

void FCDib::loadPath(const FCPathName& path, pf::DWORD offset) {
    release();
    FCFile file;
    file.openRead(path.getPath());
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(offset));
    loadFromFile(file, 0);
}

void FCDib::loadFromFile(FCFile& file, pf::LONG key) {
    release();
    if (!file.isOpen()) return;
    UxImageInfo info;
    info.probe(file, key);
    surface::PictureTarget target(*this);
    surface::loadPicture({file, info, key}, target);
}

bool FCDib::readBmp(FCFile& file) {
    release();
    const FCBitmapFileHeader fileHeader(file);
    const pf::INT64 fileSize = file.getSize64();
    if (!fileHeader.isValid() || fileSize < 0) return false;
    const auto available = static_cast<std::uint64_t>(fileSize);

    pf::BYTE head[surface::kDibHeadBytes] = {};
    const pf::DWORD got = file.read(head, sizeof head);
    surface::DibShape shape;
    if (!surface::describeDib(head, got, shape)) return false;

    // The colour masks kept behind the header and the colours.
    const std::uint64_t tableStart = FCBitmapFileHeader::kSize + shape.tableOffset;
    const std::uint64_t tableBytes = shape.tableBytes();
    if (tableStart > kLargestOffset || tableStart + tableBytes > available) return false;
    std::vector<pf::BYTE> table(static_cast<std::size_t>(tableBytes));
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(tableStart));
    if (file.read(table.data(), static_cast<pf::DWORD>(tableBytes)) != tableBytes) return false;
    setInfo(shape, table.data());

    // The pixels lie at the file header's offset and are as many as the
    // header's geometry needs (compressed ones: its image size).
    const std::uint64_t pixelStart = fileHeader.getPixelOffset();
    const std::uint64_t pixelBytes = surface::dibPixelBytes(info_->bmiHeader);
    if (pixelBytes == 0 || pixelStart > kLargestOffset || pixelStart + pixelBytes > available) {
        release();
        return false;
    }
    std::vector<pf::BYTE> pixels(static_cast<std::size_t>(pixelBytes));
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(pixelStart));
    if (file.read(pixels.data(), static_cast<pf::DWORD>(pixelBytes)) != pixelBytes) {
        release();
        return false;
    }
    takePixels(pixels.data(), pixels.size());
    if (bits_ == nullptr) return false;
    std::fill(std::begin(valueTable_), std::end(valueTable_), 0);
    return true;
}

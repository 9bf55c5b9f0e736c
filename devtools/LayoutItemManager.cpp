// The layouter's arrangement: its life, undo and redo, its text form, the
// names of its files, the area databases and the preview layer.
#include "devtools/LayoutItemManager.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/TimeZone.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"

namespace {

// The fade slot of the preview's fade-out.
constexpr int kLayoutPreviewFadeSlot = 3;
// The sides an area database covers.
constexpr int kLayoutAreaMostSide = 32000;
// The text form: items separated by ";", fields by ",", the links of an
// item after its fields as "lid:layer:px:py".
constexpr int kLayoutItemFields = 10;

int layoutNumber(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

std::vector<std::string> layoutSplit(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

LayoutItemManager::LayoutItemManager(PelorinSystem& owner)
    : undo_(kUndoStates), owner_(owner), active_(owner.isLayouterMode()) {
    owner_.getLayouterSaveFolder(folder_);
    if (!active_) return;
    if (FCFileUty::exists(kDigitsFile)) digits_.load(kDigitsFile, kDigitColumns, 1, 0);
    FCFileUty::createFolder(folder_.getText());
    checkAreaFolder();
}

LayoutItemManager::~LayoutItemManager() {
    clearPreview(0);
    clearThumbnails();
    clearItems();
    // The area databases write themselves back as they go.
    areaDatabases_.clear();
}

// ---- The arrangement ----

void LayoutItemManager::serialize(FCString& out) const {
    out.create(nullptr);
    bool first = true;
    for (const auto& [lid, item] : items_) {
        if (!first) out.append(";");
        first = false;
        out.appendFormat("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", item.lid, item.layer, item.x, item.y, item.width,
                         item.height, item.depth, item.alpha, item.ratioX, item.ratioY);
        for (const auto& [other, link] : item.links) out.appendFormat(",%d:%d:%d:%d", other, link.layer, link.px, link.py);
    }
}

void LayoutItemManager::apply(const FCString& text, int selected, int edited) {
    clearItems();
    const std::string whole = text.getText();
    if (!whole.empty()) {
        for (const std::string& record : layoutSplit(whole, ';')) {
            const std::vector<std::string> fields = layoutSplit(record, ',');
            if (fields.size() < static_cast<std::size_t>(kLayoutItemFields)) continue;
            LayoutItem item;
            int* const values[kLayoutItemFields] = {&item.lid,   &item.layer, &item.x,     &item.y,      &item.width,
                                                     &item.height, &item.depth, &item.alpha, &item.ratioX, &item.ratioY};
            for (int f = 0; f < kLayoutItemFields; ++f) *values[f] = layoutNumber(fields[static_cast<std::size_t>(f)]);
            for (std::size_t f = kLayoutItemFields; f < fields.size(); ++f) {
                const std::vector<std::string> parts = layoutSplit(fields[f], ':');
                if (parts.size() != 4) continue;
                item.links[layoutNumber(parts[0])] = {layoutNumber(parts[1]), layoutNumber(parts[2]),
                                                      layoutNumber(parts[3])};
            }
            if (item.layer >= 0) layerItems_[item.layer] = item.lid;
            items_[item.lid] = std::move(item);
        }
    }
    selected_ = selected;
    edited_ = edited;
}

void LayoutItemManager::pushUndo(int selected, int edited) {
    FCString text;
    serialize(text);
    undo_.push(text);
    selected_ = selected;
    edited_ = edited;
}

void LayoutItemManager::undo() {
    if (undo_.isOutside()) {
        FCString now;
        serialize(now);
        undo_.push(now);
    }
    if (const FCString* state = undo_.undo()) apply(*state, -1, -1);
}

void LayoutItemManager::redo() {
    if (const FCString* state = undo_.redo()) apply(*state, -1, -1);
}

// ---- Files ----

bool LayoutItemManager::isSceneName(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

FCString LayoutItemManager::sceneFileNames(const char* name, FCString* scene, FCString* thumbnail) const {
    FCString used = name != nullptr && *name != '\0' ? FCString(name) : newSceneName();
    if (!isSceneName(used.getText())) return FCString();
    if (scene != nullptr) {
        *scene = folder_;
        scene->append(used.getText());
        scene->append(".scn");
    }
    if (thumbnail != nullptr) {
        *thumbnail = folder_;
        thumbnail->append("tn\\");
        thumbnail->append(used.getText());
        thumbnail->append(".gyu");
    }
    return used;
}

FCString LayoutItemManager::sceneNameAt(const pf::FILETIME& utc) {
    pf::FILETIME local{};
    pf::SYSTEMTIME t{};
    if (!pf::FileTimeToLocalFileTime(&utc, &local) || !pf::FileTimeToSystemTime(&local, &t)) return FCString();
    FCString name;
    name.appendFormat("%04u%02u%02u%02u%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                      t.wMilliseconds / 10u);
    return name;
}

FCString LayoutItemManager::newSceneName() {
    pf::FILETIME now{};
    pf::GetSystemTimeAsFileTime(&now);
    return sceneNameAt(now);
}

// ---- Area databases ----

int LayoutItemManager::areaKey(int width, int height, bool first, bool second) {
    if (width <= 0 || height <= 0 || width > kLayoutAreaMostSide || height > kLayoutAreaMostSide) return -1;
    std::uint32_t key = (static_cast<std::uint32_t>(width) << 16) | static_cast<std::uint32_t>(height);
    key &= ~0x80008000u;
    if (second) key |= 0x80000000u;
    if (first) key |= 0x8000u;
    return static_cast<int>(key);
}

bool LayoutItemManager::checkAreaFolder() const {
    if (!active_) return false;
    FCString area = folder_;
    area.append("area\\");
    return FCFileUty::createFolder(area.getText());
}

bool LayoutItemManager::areaDatabasePath(int key, FCString& out) const {
    if (key == -1) return false;
    out = folder_;
    out.appendFormat("area\\%08x.adb", static_cast<unsigned>(key));
    return true;
}

UxZpw* LayoutItemManager::areaDatabase(int width, int height, bool first, bool second) {
    const int key = areaKey(width, height, first, second);
    if (key == -1 || !active_) return nullptr;
    if (auto found = areaDatabases_.find(key); found != areaDatabases_.end()) return found->second.get();
    FCString path;
    areaDatabasePath(key, path);
    auto database = std::make_unique<UxZpw>();
    if (FCFileUty::exists(path.getText())) {
        database->load(path.getText());
    } else {
        database->setFileName(path.getText(), false);
    }
    database->enableSave();
    UxZpw* kept = database.get();
    areaDatabases_[key] = std::move(database);
    return kept;
}

FCString LayoutItemManager::percentText(int ratio) {
    // In 64 bits: the products leave 32 bits from a ratio of 214749 on.
    const std::int64_t v = ratio;
    const std::int64_t whole = v * 10000 / 102400;
    const std::int64_t hundredths = v * 10000 / 1024 - whole * 100;
    // The sign once, in front: a ratio between -1023/1024 % and 0 would
    // otherwise read as positive and its hundredths as "-9".
    FCString text;
    text.appendFormat("%s%lld.%02lld%%", v < 0 ? "-" : "", static_cast<long long>(std::llabs(whole)),
                      static_cast<long long>(std::llabs(hundredths)));
    return text;
}

// ---- Preview, thumbnails, items ----

void LayoutItemManager::clearPreview(pf::DWORD fadeTime) {
    if (previewLayer_ < 0) return;
    if (fadeTime > 0) {
        owner_.asyncSubsystem().tmFadeEngine(kLayoutPreviewFadeSlot, fadeTime, previewLayer_, 0, -1, 0, -1, 0, -1, 0);
    }
    if (scobjLayerViewport* view = owner_.view()) view->releaseLayer(previewLayer_, true);
    previewLayer_ = kNone;
}

void LayoutItemManager::clearThumbnails() { thumbnails_.clear(); }

void LayoutItemManager::clearItems() {
    items_.clear();
    layerItems_.clear();
}

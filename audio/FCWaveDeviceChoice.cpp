// FCWaveDevice: which wave-out device to use, and the table of devices.
#include <cstring>
#include <map>
#include <mutex>

#include "audio/AudioServices.h"
#include "audio/FCWaveDevice.h"
#include "foundation/FCResource.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/Kernel.h"

namespace {

// Chooses which wave-out device a run uses, and keeps the table of devices to choose from. The
// default device is asked for first; when there is none, the installed devices are listed, the
// user picks one in a dialog, and every way that ends without a device gives kNoDevice and a
// silent run. The table is shared by the whole process, is filled when first needed and is reached
// only under its own mutex.
constexpr char kChoiceCaption[] = "FCWaveDevice::getDeviceCpas()";
// "音声再生用の【0xC00000】規定のデバイスが取得できません【-1】でした。"
constexpr char kNoDefaultMessage[] = "\x89\xB9\x90\xBA\x8D\xC4\x90\xB6\x97p\x82\xCC\x81y0xC00000\x81z\x8BK\x92\xE8\x82\xCC\x83" "f\x83o\x83" "C\x83X\x82\xAA\x8E\xE6\x93\xBE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81y-1\x81z\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// "再生デバイスが選択されませんでした。\n音の再生なしで処理を続行します。"
constexpr char kNotChosenText[] = "\x8D\xC4\x90\xB6\x83" "f\x83o\x83" "C\x83X\x82\xAA\x91I\x91\xF0\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B\n\x89\xB9\x82\xCC\x8D\xC4\x90\xB6\x82\xC8\x82\xB5\x82\xC5\x8F\x88\x97\x9D\x82\xF0\x91\xB1\x8Ds\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// "このＰＣで利用可能な音声再生デバイスを見つけられませんでした。\n音の再生なしで処理を続行します。"
constexpr char kNoDeviceText[] = "\x82\xB1\x82\xCC\x82o\x82" "b\x82\xC5\x97\x98\x97p\x89\xC2\x94\x5C\x82\xC8\x89\xB9\x90\xBA\x8D\xC4\x90\xB6\x83" "f\x83o\x83" "C\x83X\x82\xF0\x8C\xA9\x82\xC2\x82\xAF\x82\xE7\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B\n\x89\xB9\x82\xCC\x8D\xC4\x90\xB6\x82\xC8\x82\xB5\x82\xC5\x8F\x88\x97\x9D\x82\xF0\x91\xB1\x8Ds\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// Their strings in the language module.
constexpr pf::UINT kNoDefaultMessageId = 2100;
constexpr pf::UINT kNotChosenTextId = 2101;
constexpr pf::UINT kNoDeviceTextId = 2102;
constexpr pf::UINT kChoiceBoxStyle = pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND;

// Each public table method takes this lock itself. A std::mutex must not be locked twice by one
// thread, so none of them may call another while holding it.
std::mutex deviceTableLock;

// The map is created at first use and never deleted, so it outlives static destructors at exit.
// Callers hold deviceTableLock.
std::map<pf::DWORD, pf::WAVEOUTCAPSA>& deviceTable() {
    static auto* table = new std::map<pf::DWORD, pf::WAVEOUTCAPSA>;
    return *table;
}

}  // namespace

// Returns -1 for the default device, an id picked in the dialog, or kNoDevice. Only the first path
// fills caps_ here; what a picked device can do stands in the table.
int FCWaveDevice::getDeviceCpas(int dialogTemplate) {
    std::memset(&caps_, 0, sizeof(caps_));
    const pf::MMRESULT result = pf::waveOutGetDevCapsA(pf::WAVE_MAPPER, &caps_, sizeof(caps_));
    if (result == pf::MMSYSERR_NOERROR) return -1;
    // Only a bad device id means that there is no default device to be had. Other errors show the
    // driver's text and skip the choice.
    if (result != pf::MMSYSERR_BADDEVICEID) {
        checkError(result, kChoiceCaption);
        return kNoDevice;
    }
    // A table that is already filled is kept, so devices added since are not seen here.
    enumerateDevices(false);
    // The notices change nothing whatever the answer: the game goes on
    // without sound, drawing its first picture while one is up.
    if (getDeviceCount() == 0) {
        showNotice(FCResource::loadString(kNoDeviceTextId, kNoDeviceText).getText());
        return kNoDevice;
    }
    const int chosen = selectDevice(dialogTemplate, FCResource::loadString(kNoDefaultMessageId, kNoDefaultMessage).getText());
    // kNoDevice covers a missing dialog template, a cancelled dialog and an OK with nothing
    // picked.
    if (chosen != kNoDevice) return chosen;
    showNotice(FCResource::loadString(kNotChosenTextId, kNotChosenText).getText());
    return kNoDevice;
}

// One handle is kept, so a second notice first waits, without limit, for the earlier one to be
// answered.
void FCWaveDevice::showNotice(const char* text) {
    if (notice_ != nullptr) {
        pf::WaitForSingleObject(notice_, pf::INFINITE);
        pf::CloseHandle(notice_);
    }
    notice_ = pf::startMessageBox(nullptr, text, kChoiceCaption, kChoiceBoxStyle);
}

void FCWaveDevice::enumerateDevices(bool clear) {
    std::lock_guard<std::mutex> guard(deviceTableLock);
    auto& table = deviceTable();
    if (clear) table.clear();
    if (!table.empty()) return;
    const pf::UINT count = pf::waveOutGetNumDevs();
    for (pf::UINT device = 0; device < count; ++device) {
        pf::WAVEOUTCAPSA caps;
        std::memset(&caps, 0, sizeof(caps));
        // Devices that fail the query are left out, so ids can have gaps: with 0, 1 and 2
        // installed and 1 failing, the keys are 0 and 2 and the count is 2.
        if (pf::waveOutGetDevCapsA(device, &caps, sizeof(caps)) == pf::MMSYSERR_NOERROR) table[device] = caps;
    }
}

int FCWaveDevice::getDeviceCount() {
    std::lock_guard<std::mutex> guard(deviceTableLock);
    return static_cast<int>(deviceTable().size());
}

// The copy is made under the lock, so a caller can walk it while another thread refills the table.
std::map<pf::DWORD, pf::WAVEOUTCAPSA> FCWaveDevice::getDeviceTable() {
    std::lock_guard<std::mutex> guard(deviceTableLock);
    return deviceTable();
}

int FCWaveDevice::selectDevice(int dialogTemplate, const char* message) {
    if (dialogTemplate <= 0) return kNoDevice;
    AudioServices::DeviceChoice choice;
    choice.listControl = listControl_;
    choice.textControl = textControl_;
    choice.message = FCString(message ? message : "");
    choice.result = kNoDevice;
    if (AudioServices::chooseDevice(dialogTemplate, choice) != pf::IDOK) return kNoDevice;
    return choice.result;
}

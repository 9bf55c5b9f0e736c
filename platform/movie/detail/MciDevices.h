// Inside the layer: the open MCI devices by id, and the movie device that a
// movie window opens. Ids count up from 1 and are never handed out twice.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/movie/Mci.h"
#include "platform/movie/MovieDecoder.h"
#include "platform/windows/Window.h"

namespace platform::detail {

class MciDevice {
public:
    virtual ~MciDevice() = default;
    // Every command but MCI_CLOSE.
    virtual MCIERROR command(UINT command, DWORD_PTR flags, DWORD_PTR param) = 0;
    // Stops for good; called once, when the id is taken away.
    virtual void close() = 0;
};

MCIDEVICEID addMciDevice(std::shared_ptr<MciDevice> device);
// Takes the device out of the table (its id dies); null for an unknown id.
std::shared_ptr<MciDevice> removeMciDevice(MCIDEVICEID id);
std::shared_ptr<MciDevice> findMciDevice(MCIDEVICEID id);

// A movie file played into a window. The decode thread invalidates the
// window for each frame; the end of a play is posted to whoever asked to be
// told. Exactly one notice answers each play that asked for one.
class MovieDevice final : public MciDevice {
public:
    explicit MovieDevice(HWND window) : window_(window) {}
    ~MovieDevice() override;

    // False when the file cannot be opened: the device then fails each play.
    bool open(const std::string& hostPath);
    void setId(MCIDEVICEID id) { id_ = id; }

    MCIERROR command(UINT command, DWORD_PTR flags, DWORD_PTR param) override;
    void close() override;

    MovieDecoder& decoder() { return decoder_; }

private:
    MCIERROR play(DWORD_PTR flags, DWORD_PTR param);
    // Posts the notice for the play in progress, if one was asked for.
    void finishPending(WPARAM code);
    // A notice for the command at hand (when MCI_NOTIFY asks for one).
    void notify(DWORD_PTR flags, DWORD_PTR param, WPARAM code) const;

    HWND window_;
    MCIDEVICEID id_ = 0;
    bool failed_ = false;
    MovieDecoder decoder_;
    std::mutex lock_;
    std::optional<HWND> pending_;
};

}  // namespace platform::detail

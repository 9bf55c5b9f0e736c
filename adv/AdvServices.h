// AdvServices: the managers of the adventure system that live above adv/.
// The system object owns a print manager and a character manager, which
// message/ builds; adv/ declares here what it calls of them, and message/
// implements these interfaces and installs a maker for each at start-up.
// The key of the scrambled user settings is a launch setting of the game
// (game/ installs its reader); without the reader it is the default. The
// engine's message box is the widgets' (widgets/ installs it).
//
// The makers follow the shape of the other services hooks: a plain function
// pointer in an atomic, installX returns the maker it replaced (null: none;
// null takes it away), and make answers null when none is installed, so a
// system object without message/ (adv/'s own tests) owns no manager and its
// forwarders call nothing.
// The system's server calls post forms through web/'s HTTP client, which
// installs the poster; without it every call fails and nothing is sent.
// The register view's buttons are the widgets' text items (widgets/
// installs their maker); without it the view has no buttons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

class FCRect;
class FCStrReg;
class FCString;
class FCLayerSelectItem;
class PelorinMessageParam;
class UxAdvSystem;
class UxAsyncSubsystem;
class UxDownloadManager;
class scobjLayerViewport;

class AdvServices {
public:
    // -12345: a coordinate, position or value not given (the current one
    // is kept), wherever the system's operations take one.
    static constexpr int kNoValue = -12345;

    // What the system object calls of its print manager.
    class PrintManager {
    public:
        virtual ~PrintManager() = default;
        // The message window's clear with the system's two words.
        virtual void clear2(pf::ULONG a, pf::ULONG b) = 0;
        // The line feed of the message window.
        virtual void ret(bool flag) = 0;
        // Kinsoku from the text's two lists on; off.
        virtual void enableKinsoku(const char* text, bool flag) = 0;
        virtual void disableKinsoku(bool flag) = 0;
        // The message window's text fades out in the fade slot without
        // being waited for; leaveClear waits for the fade, clears the text
        // and brings the window's layers back.
        virtual void enterClear(pf::ULONG /*time*/, bool /*withName*/, int /*fadeSlot*/, bool /*group*/) {}
        virtual void leaveClear(int /*fadeSlot*/, bool /*group*/) {}
        // A print socket's message window: the parameter set takes the
        // socket id and makes its socket layers (window, message, name) on
        // the viewport, bound to this manager; what that answered (false
        // without message/). Then the set shows those layers through the
        // scheduler.
        virtual bool createSocketLayers(PelorinMessageParam& /*param*/, scobjLayerViewport* /*viewport*/,
                                        int /*socketId*/, bool /*keepWindowPosition*/, bool /*show*/,
                                        int /*level*/) {
            return false;
        }
        virtual void showSocketLayers(PelorinMessageParam& /*param*/, UxAsyncSubsystem* /*scheduler*/,
                                      bool /*useWindow*/, bool /*fromZero*/, bool /*keepText*/) {}
    };

    // What the system object calls of a character (the characters of the
    // character manager).
    class Character {
    public:
        virtual ~Character() = default;
        // Leaves the screen with the transition kind, not waited for.
        virtual void leave(int kind, int wait, int x, int y, int flags) = 0;
        // Removes a drawn copy of the character from a layer with the
        // effect, its flags, time, acceleration, distance and mask.
        virtual void clear(int /*layer*/, int /*effect*/, pf::ULONG /*flags*/, int /*time*/, int /*accel*/,
                           int /*distance*/, const char* /*mask*/) {}
        // Whether the character speaks with voices.
        virtual bool isValidVoice() const { return false; }
        // Enters with body, face and position code through the manager's
        // slot, the effect, colour and corrections (ignored is not used).
        virtual void enter(int /*body*/, int /*face*/, int /*pos*/, int /*effect*/, int /*slot*/, int /*ignored*/,
                           int /*colourMode*/, int /*colour*/, int /*correctX*/, int /*correctY*/, int /*time*/) {}
        // The layer it shows on; -1 when not entered.
        virtual int layer() const { return -1; }
        // Its position code while entered.
        virtual int nowPosition() const { return kNoValue; }
        // Its point of attention (mode 0: relative to the view attention
        // point); false when not entered.
        virtual bool getCameraPos(int& /*x*/, int& /*y*/, int /*mode*/) const { return false; }
        // The layer place of a position code (recorded as the new one);
        // false when not entered.
        virtual bool moveVirtual(int /*pos*/, int& /*x*/, int& /*y*/) { return false; }
        virtual void move(int /*pos*/, int /*time*/, int /*accel*/) {}
        // A still copy of body and face at (x, y) of a layer.
        virtual bool drawDirect(int /*layer*/, int /*body*/, int /*face*/, int /*x*/, int /*y*/,
                                const FCRect* /*rect*/) {
            return false;
        }
        // The position and attention corrections.
        virtual void enterCorrect(int /*x*/, int /*y*/) {}
        virtual void enterAttentionCorrect(int /*x*/, int /*y*/) {}
        // A body sequence of an animation slot, and its copy kept for the
        // scene store.
        virtual void setBodySeq(int /*slot*/, const char* /*sequence*/, pf::ULONG /*flags*/) {}
        virtual void setBodySeqBackup(int /*slot*/, const char* /*sequence*/, int /*mode*/) {}
    };

    // What the system object calls of its character manager.
    class CharacterManager {
    public:
        virtual ~CharacterManager() = default;
        // The characters' part of the system's exit entry.
        virtual void exitEntry(int value) = 0;
        // How many characters have voice settings (registers 43 + 2c and
        // 44 + 2c); none until the characters come.
        virtual int getCharacterCount() const { return 0; }
        // The character of the id; null out of range or without characters.
        virtual Character* character(int /*id*/) { return nullptr; }
        // Every character off the screen with the effect over time, the
        // system's drawn copies too with withDrawn.
        virtual void clearAll(int /*effect*/, pf::ULONG /*time*/, bool /*withDrawn*/) {}
        // The characters' names into the scenario's text registers before
        // a save, and back from them after a load; nothing until the
        // characters come.
        virtual void save(FCStrReg& /*registers*/) const {}
        virtual void load(FCStrReg& /*registers*/) {}
        // The number of enter slots; the layer of an entered character (-1
        // when not entered).
        virtual int maxEnter() const { return 0; }
        virtual int getLayer(int /*id*/) const { return -1; }
        // The scene store of the entered characters: eight registers a
        // slot from base on and string registers 8 and 203.
        virtual void saveCharactersInfo(UxAdvSystem& /*system*/, int /*base*/) {}
        // The first colour filter (colour and percent) to 0; the text of
        // both filters for save data (false, text untouched, while neither
        // is on). No filter until the characters come.
        virtual void clearColorFilter() {}
        virtual bool saveColorFilter(FCString& /*text*/) const { return false; }
    };

    // The key that scrambles the client id in "settings.dat" unless the
    // game's settings name another: the same value in every build, so that
    // a start reads what an earlier one wrote. It only keeps the value from
    // being taken for a plain one; it protects nothing.
    static constexpr pf::ULONG kDefaultUserSettingsKey = 0x564E5452;

    using PrintManagerMaker = std::unique_ptr<PrintManager> (*)(UxAdvSystem& system);
    using CharacterManagerMaker = std::unique_ptr<CharacterManager> (*)(UxAdvSystem& system);

    static PrintManagerMaker installPrintManagerMaker(PrintManagerMaker maker);
    static CharacterManagerMaker installCharacterManagerMaker(CharacterManagerMaker maker);
    // The game's reader of its user-settings key.
    using UserSettingsKeyReader = pf::ULONG (*)();
    static UserSettingsKeyReader installUserSettingsKeyReader(UserSettingsKeyReader reader);

    // The engine's message box (the widgets' template), modal over the
    // owner; without the hook no box is shown.
    using MessageBox = void (*)(pf::HWND owner, const char* text, const char* caption, bool decorate);
    static MessageBox installMessageBox(MessageBox box);
    static void messageBox(pf::HWND owner, const char* text, const char* caption, bool decorate);
    // One field of a posted form: the value as it stands (the poster
    // escapes it).
    struct FormField {
        std::string name;
        std::string value;
    };
    // A form posted to a server address, with the request's accept type,
    // user agent and read size; the reply comes back whole or not at all.
    struct FormPost {
        std::string address;
        std::string accept;
        std::string userAgent;
        int readSize = 0;
        std::vector<FormField> fields;
    };
    using FormPoster = bool (*)(const FormPost& post, std::string& reply);
    static FormPoster installFormPoster(FormPoster poster);
    // The installed poster's answer; false, nothing sent, without one.
    static bool postForm(const FormPost& post, std::string& reply);

    // One of the system's resource downloads (web/'s download items): a
    // worker thread that prepares a work path (a file or a folder below the
    // staging folder) and a downloaded file, and names the local system
    // register and the value to write once the download is applied.
    class DownloadItem {
    public:
        static constexpr int kIdle = 0;
        static constexpr int kRunning = 1;
        static constexpr int kSecondState = 2;
        static constexpr int kSucceeded = 1;  // result()
        virtual ~DownloadItem() = default;
        // Waits for the worker thread at most limit ms (−1: no limit);
        // true when it has ended.
        virtual bool wait(int limit) = 0;
        // Tells the worker thread to give up, without waiting.
        virtual void stop() = 0;
        // A running item stopped, waited for and its partly downloaded file
        // deleted.
        virtual void cancel() = 0;
        virtual int state() const = 0;
        virtual int result() const = 0;
        virtual std::string workPath() const = 0;
        virtual std::string filePath() const = 0;
        virtual int localRegister() const = 0;
        virtual int value() const = 0;
        // The two paths and the five numbers cleared.
        virtual void reset() = 0;
    };
    static constexpr int kDownloadItems = 8;
    class DownloadManager {
    public:
        virtual ~DownloadManager() = default;
        // The item of 0 to kDownloadItems − 1; null for an idle slot.
        virtual DownloadItem* item(int index) = 0;
        // web/'s manager behind the items, which the download view reads;
        // none by default.
        virtual UxDownloadManager* manager() { return nullptr; }
    };
    using DownloadManagerMaker = std::unique_ptr<DownloadManager> (*)(UxAdvSystem& system);
    static DownloadManagerMaker installDownloadManagerMaker(DownloadManagerMaker maker);
    static std::unique_ptr<DownloadManager> makeDownloadManager(UxAdvSystem& system);

    // A text button of a layer (the widgets' text item): its size, text,
    // normal, focus and disabled colours (0x00RRGGBB) and font.
    struct TextItemLook {
        int width;
        int height;
        const char* text;
        pf::DWORD normal;
        pf::DWORD focus;
        pf::DWORD disabled;
        int size;
        int weight;
        int style;
        int pitchAndFamily;
        int charset;
        const char* face;
    };
    using TextItemMaker = std::unique_ptr<FCLayerSelectItem> (*)(const TextItemLook& look);
    static TextItemMaker installTextItemMaker(TextItemMaker maker);
    // The installed maker's item; null without one.
    static std::unique_ptr<FCLayerSelectItem> makeTextItem(const TextItemLook& look);

    // A new manager for the system from the installed maker; null without
    // one.
    static std::unique_ptr<PrintManager> makePrintManager(UxAdvSystem& system);
    static std::unique_ptr<CharacterManager> makeCharacterManager(UxAdvSystem& system);
    // The game's user-settings key; the default without a reader.
    static pf::ULONG userSettingsKey();
};

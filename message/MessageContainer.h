// MessageContainer: one entry of the message history: the voice id, the
// character id, a flag word, the speaker's name, the text as printed
// (markup included) and the index of the entry's snapshot block in the
// shared save buffer.
//
// Character ids: 0 or more a character's message, -1 an empty entry, -2 a
// system message. Copies carry all six fields, the block index with them;
// equality compares the voice id alone. The destructor leaves the block
// alone: it belongs to the ring slot, which gives it back when the slot is
// overwritten, cleared or released.
//
// The save buffer g_saveBuffer is one pool of equal blocks shared by every
// entry; it exists only once the print manager made it with a positive
// block size. A block holds a memory file image whose data is the engine
// state at the moment the entry was made; an entry holds a block only when
// that state went in whole, and an entry without a block carries
// kNoSnapshot.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "viewport/UxFixedBuffer.h"

class MessageContainer {
public:
    // Flag bits: the text holds markup, the load marker, no snapshot.
    static constexpr pf::ULONG kMarkup = 0x1;
    static constexpr pf::ULONG kLoadMarker = 0x200;
    static constexpr pf::ULONG kNoSnapshot = 0x1000;
    // Character ids of an empty entry and of a system message.
    static constexpr int kEmptyId = -1;
    static constexpr int kSystemId = -2;

    // The empty entry.
    MessageContainer();
    virtual ~MessageContainer();
    MessageContainer(const MessageContainer& other);
    MessageContainer& operator=(const MessageContainer& other);
    bool operator==(const MessageContainer& other) const { return vid_ == other.vid_; }

    // Sets the five fields; the block index stays.
    void create(int vid, int cid, const char* name, const char* message, pf::ULONG flags);
    // Back to the empty entry; the block index becomes -1 without freeing.
    void destroy();
    void appendMessage(const char* text) { message_.append(text); }
    void prependMessage(const char* text);
    // The line feeds at the end of the message, counted back character by
    // character (double-byte aware) until another character or the start.
    int lastEnterCount() const;

    const FCString& message() const { return message_; }
    const FCString& name() const { return name_; }
    void name(const char* text) { name_ = text; }
    int vid() const { return vid_; }
    int cid() const { return cid_; }
    pf::ULONG flags() const { return flags_; }
    int bufferIndex() const { return bufferIndex_; }
    void setBufferIndex(int index) { bufferIndex_ = index; }

    bool isValid() const { return cid_ >= 0; }
    bool isSystemMessage() const { return cid_ == kSystemId; }
    bool isRubi() const { return (flags_ & kMarkup) != 0; }
    bool isLoad() const { return (flags_ & kLoadMarker) != 0; }
    bool isDisableSave() const { return (flags_ & kNoSnapshot) != 0; }
    bool isLoadSystemMessage() const { return isSystemMessage() && isLoad(); }

    // Gives the entry's block back (when the pool exists and the index lies
    // inside it) and sets the index to -1.
    void clearBufferIndex();
    // The entry's block (its memory file image, getSaveBlockSize bytes);
    // null without a pool or without a block of its own: only a block that
    // holds a whole snapshot is ever handed out.
    pf::BYTE* getHistSaveBuffer() const;

    // The shared pool of snapshot blocks: made with count blocks of
    // blockSize bytes (its result ignored: without a pool there are simply
    // no snapshots).
    static void createSaveBuffer(int count, int blockSize);
    static bool isValidSaveBuffer();
    static int getSaveBlockSize();

    static UxFixedBuffer g_saveBuffer;

private:
    int vid_ = -1;
    int cid_ = kEmptyId;
    pf::ULONG flags_ = 0;
    FCString name_;
    FCString message_;
    int bufferIndex_ = -1;
};

// PelorinAdvCharacter: the parts of the character's animation object in
// the effect scheduler (slots 0 body, 1 another part, 2 face strip, 3
// eyes, 4 mouth, 5 hair), their sequences and the sequences' backup.
#include "effects/TmAsyncAnimation.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"

namespace {

// Block ids run 0 .. 4 when no manager says otherwise.
constexpr int kBlocksWithoutManager = 5;

// The further values of a slot's record: the colour key and the fixed cell.
void setFurtherValues(TmAsyncAnimation_PrepareParams& record, int key, int fixedCell) {
    record.key = key;
    record.fixedCell = fixedCell;
}

// Gives the scheduler a null pointer in place of an empty text, so a part without a sequence has
// one form in the records. The pointer returned belongs to the part's own string, so the part must
// outlive its use.
const char* sequenceText(const PelorinAdvCharacter::Parts& part) {
    return part.sequence.isEmpty() ? nullptr : part.sequence.getText();
}

}  // namespace

// Compares a wanted state with the present one and returns the differences as flags. An invalid
// body adds no body or face flags, though the position is still compared; kNoValue as position
// means it is not asked about. For the same body the face must be valid to count as a change.
int PelorinAdvCharacter::checkUpdate(int body, int face, int pos) const {
    int flags = 0;
    if (isValidBodyId(body)) {
        if (body == bid_) {
            if (bodies_[body].isValidFace(face) && face != fid_) flags |= kChangeFace;
        } else {
            // A new body brings its own faces, so the face counts as changed even when its number
            // stays the same. The face is not validated on this path; prepareBody does that before
            // it calls.
            flags |= kChangeBody | kChangeFace;
            const int group = getGroupId(bid_);
            // A negative group id means no group, so two bodies without one are not reported as
            // sharing a group.
            if (group >= 0 && group == getGroupId(body)) flags |= kSameGroup;
            if (getBlockId() != getBlockId(body)) flags |= kChangeBlock;
        }
    }
    if (pos != kNoValue && pos != position_) flags |= kChangePos;
    return flags;
}

// Brings the animation to a new body, a new face or both, and returns 2 when the body was changed,
// 1 when just the face was, and 0 when nothing was done. An invalid pair of body and face changes
// nothing, and neither does the pair already set.
int PelorinAdvCharacter::prepareBody(int body, int face, int layer, pf::ULONG flags) {
    if (animation_ < 0 || scheduler_ == nullptr || !isValidFaceId(body, face)) return 0;
    if (body == bid_ && face == fid_) return 0;
    // The position is of no interest here: a kChangePos that results from the -1 is not looked at
    // below.
    const int change = checkUpdate(body, face, -1);
    int result = 0;
    if (isChangeBody(change)) {
        // Without kKeepAnimation the animation object is closed and set up afresh on the given
        // layer before slots are filled. With it the object stays as it is, and prepareBodySlot
        // also leaves out its pause.
        if ((flags & kKeepAnimation) == 0) {
            scheduler_->tmExitAnimation(animation_, false);
            scheduler_->tmInitAnimation(animation_, layer, kAnimationStep);
        }
        FileNames names;
        buildFileNames(body, face, names);
        prepareBodySlot(body, face, names, flags);
        prepareParts(body, names, flags);
        result = 2;
    }
    // A body change carries the face flag too, so the eyes and mouth are prepared again after the
    // body. The result stays 2 in that case.
    if (isChangeFace(change)) {
        prepareFace(body, face);
        if (result == 0) result = 1;
    }
    // Must come after prepareFace, which returns early when both ids match the stored ones. Going
    // from body 2 face 1 to body 3 face 1, an earlier store would make the pair look unchanged and
    // leave the eyes and mouth of body 2 in place.
    bid_ = body;
    return result;
}

// Slot 0: a still picture plays its own sequence in the animation area; a
// delta animation (P000.dlt) is played by the decode manager under a slot
// word that packs id, body and face.
void PelorinAdvCharacter::prepareBodySlot(int body, int face, const FileNames& names, pf::ULONG flags) {
    if (names.body.isEmpty()) return;
    const Parts& part = bodies_[body].parts[Body::kPicture];
    const bool delta = names.isDelta();
    TmAsyncAnimation_PrepareParams record;
    // With id 3, body 2 and face 1 the word is 0x030201. Each field is cut to 8 bits, so ids that
    // differ by 256 give the same word.
    record.slot = delta ? ((id() & 0xFF) << 16) | ((body & 0xFF) << 8) | (face & 0xFF) : kSlotBody;
    record.file = names.body.getText();
    record.cells = part.count;
    // A delta animation gets no sequence text from the part, whatever the part holds.
    record.sequence = delta ? nullptr : sequenceText(part);
    unsigned kind = (flags & kFullColourParts) != 0 ? TmAsyncAnimation_PrepareParams::kFullColour : 0;
    if (delta) {
        kind |= TmAsyncAnimation_PrepareParams::kDltMode;
        // kDltAtOldPage is an addition to kDltSelect: with kNoDeltaSelect set, kKeepAnimation has
        // no influence on the record's flags.
        if ((flags & kNoDeltaSelect) == 0) {
            kind |= TmAsyncAnimation_PrepareParams::kDltSelect;
            if ((flags & kKeepAnimation) != 0) kind |= TmAsyncAnimation_PrepareParams::kDltAtOldPage;
        }
    } else {
        kind |= TmAsyncAnimation_PrepareParams::kAreaMode;
    }
    record.flags = kind;
    scheduler_->tmPrepareAnimation(animation_, record);
    if ((flags & kKeepAnimation) == 0) scheduler_->tmPauseAnimation(animation_, kSlotBody);
}

// Slots 1 (another part), 2 (face strip) and 5 (hair), each paused once
// prepared.
void PelorinAdvCharacter::prepareParts(int body, const FileNames& names, pf::ULONG flags) {
    const Body& b = bodies_[body];
    const unsigned kind = TmAsyncAnimation_PrepareParams::kAreaMode |
                          ((flags & kFullColourParts) != 0 ? TmAsyncAnimation_PrepareParams::kFullColour : 0);
    // Shared by the three slots. A part without a file is skipped, not destroyed, so under
    // kKeepAnimation a slot filled earlier is left as it was. The companion file goes in as the
    // mask, or null when there is none.
    const auto prepare = [&](int slot, const FCString& file, const FCString& companion, int count, int x, int y,
                             const char* sequence) {
        if (file.isEmpty()) return;
        TmAsyncAnimation_PrepareParams record;
        record.slot = slot;
        record.file = file.getText();
        record.cells = count;
        record.mask = companion.isEmpty() ? nullptr : companion.getText();
        record.sequence = sequence;
        record.x = x;
        record.y = y;
        setFurtherValues(record, 0, -1);
        record.flags = kind;
        scheduler_->tmPrepareAnimation(animation_, record);
        scheduler_->tmPauseAnimation(animation_, slot);
    };
    const Parts& another = b.parts[Body::kAnother];
    prepare(kSlotAnother, names.another, names.anotherCompanion, another.count, another.x, another.y,
            sequenceText(another));
    // The strip has one cell for each face of the body and no sequence: its cell is chosen by face
    // number, as drawFace does, and not by time.
    prepare(kSlotFaceStrip, names.faceStrip, FCString(), b.faceCount, b.faceX, b.faceY, nullptr);
    const Parts& hair = b.parts[Body::kHair];
    prepare(kSlotHair, names.hair, names.hairCompanion, hair.count, hair.x, hair.y, sequenceText(hair));
}

// Prepares the eyes and mouth of one face and stores the face id. It does not store the body id,
// which prepareBody does afterwards. Called alone for a new face, it leaves the body, hair and
// other slots untouched.
void PelorinAdvCharacter::prepareFace(int body, int face) {
    if (animation_ < 0 || scheduler_ == nullptr || !isValidFaceId(body, face)) return;
    if (body == bid_ && face == fid_) return;
    FileNames names;
    buildFileNames(body, face, names);
    const Face& f = bodies_[body].faces[face];
    const auto prepare = [&](int slot, const FCString& file, const Parts& part) {
        TmAsyncAnimation_PrepareParams record;
        record.slot = slot;
        record.file = file.getText();
        record.cells = part.count;
        record.sequence = sequenceText(part);
        record.x = part.x;
        record.y = part.y;
        setFurtherValues(record, 0, 0);
        record.flags = TmAsyncAnimation_PrepareParams::kAreaMode;
        scheduler_->tmPrepareAnimation(animation_, record);
    };
    if (!names.eyes.isEmpty()) {
        prepare(kSlotEyes, names.eyes, f.eyes);
        scheduler_->tmPauseAnimation(animation_, kSlotEyes);
    } else {
        // Unlike the body's parts, a missing file here destroys the slot. Otherwise a face without
        // eyes of its own would keep the eyes of the face before it.
        scheduler_->tmDestroyAnimation(animation_, kSlotEyes, false);
    }
    if (!names.mouth.isEmpty()) {
        prepare(kSlotMouth, names.mouth, f.mouth);
        // The mouth is held twice, by the lip pause and by the ordinary pause. switchAnimation
        // later lifts the ordinary one with a restart but sets the lip pause again.
        scheduler_->tmPauseLipAnimation(animation_, kSlotMouth);
        scheduler_->tmPauseAnimation(animation_, kSlotMouth);
    } else {
        scheduler_->tmDestroyAnimation(animation_, kSlotMouth, true);
    }
    fid_ = face;
}

void PelorinAdvCharacter::startAnimation(pf::ULONG mask) { switchAnimation(mask, true); }

void PelorinAdvCharacter::stopAnimation(pf::ULONG mask) { switchAnimation(mask, false); }

// Start restarts (the mouth lip-paused until a voice speaks), stop pauses,
// the slots of the mask's parts that exist.
void PelorinAdvCharacter::switchAnimation(pf::ULONG mask, bool start) {
    // The slots to switch are worked out from the stored body and face, so prepareBody must have
    // run first. An invalid face merely leaves out the eyes and mouth.
    if (animation_ < 0 || scheduler_ == nullptr || !isValidBodyId(bid_)) return;
    const Body& b = bodies_[bid_];
    const Face* face = b.isValidFace(fid_) ? &b.faces[fid_] : nullptr;
    const bool mouth = face != nullptr && face->mouth.exists();
    const bool eyes = face != nullptr && face->eyes.exists();
    const auto run = [&](int slot) {
        if (start) {
            scheduler_->tmRestartAnimation(animation_, slot);
        } else {
            scheduler_->tmPauseAnimation(animation_, slot);
        }
    };
    if ((mask & kAnimateMouth) != 0 && mouth) {
        // Set before the restart, so that the mouth does not begin to move by itself when the slot
        // runs again.
        if (start) scheduler_->tmPauseLipAnimation(animation_, kSlotMouth);
        run(kSlotMouth);
    }
    if ((mask & kAnimateEyes) != 0 && eyes) run(kSlotEyes);
    if ((mask & kAnimateParts) == 0) return;
    // A body picture with more than one cell moves by itself, so the separate mouth and eyes are
    // switched to not shown when the parts start. This comes after their own restart above, which
    // therefore does not decide whether they are seen.
    if (start && b.parts[Body::kPicture].count > 1) {
        if (mouth) scheduler_->tmShowAnimation(animation_, kSlotMouth, false);
        if (eyes) scheduler_->tmShowAnimation(animation_, kSlotEyes, false);
    }
    if (b.parts[Body::kPicture].hasSequence()) run(kSlotBody);
    if (b.parts[Body::kAnother].hasSequence()) run(kSlotAnother);
    if (b.parts[Body::kHair].hasSequence()) run(kSlotHair);
}

// Runs the animation if the body has something that can move. All faces of the body are searched,
// not just the current one, so a body whose present face is still but whose other faces have eyes
// or a mouth is run as well.
void PelorinAdvCharacter::execAnimation() {
    if (animation_ < 0 || scheduler_ == nullptr || !isValidBodyId(bid_)) return;
    const Body& b = bodies_[bid_];
    bool animated = false;
    for (const Parts& part : b.parts) animated = animated || part.hasSequence();
    for (int i = 0; i < b.faceCount && !animated; ++i) animated = b.faces[i].eyes.exists() || b.faces[i].mouth.exists();
    if (animated) scheduler_->tmExecAnimation(animation_, true);
}

// Draws the character into a layer's surface with the given face. The six values after copyPalette
// line up with slots 0 to 5: body, other part and hair get 0, the strip gets the face number, and
// eyes and mouth get -1. With clear set, body, other part and hair get -1 too.
void PelorinAdvCharacter::drawFace(int face, int layer, FCRect& rect, bool copyPalette, bool clear) {
    if (animation_ < 0 || scheduler_ == nullptr || viewport_ == nullptr) return;
    UxLayerSurface* surface = viewport_->getLayerSurface(layer);
    if (surface == nullptr) return;
    const int part = clear ? -1 : 0;
    scheduler_->tmDrawAnimation(animation_, *surface, 0, 0, rect, copyPalette, part, part, face, -1, -1, part, -1, -1);
}

// Forgetting the handle turns the later calls that test for animation_ < 0 into no-ops, so a
// second exit does nothing.
void PelorinAdvCharacter::exitAnimation() {
    if (animation_ >= 0 && scheduler_ != nullptr) scheduler_->tmExitAnimation(animation_, false);
    animation_ = -1;
}

// Resets the ids without telling the scheduler. An animation that has to end must go through
// exitAnimation first, while its handle is still known.
void PelorinAdvCharacter::releaseBody() {
    bid_ = -1;
    fid_ = -1;
    lid_ = -1;
    animation_ = -1;
    position_ = kNoValue;
}

// Slots 0, 1 and 5 take a new sequence only when their part was given one;
// 3 and 4 when the face has eyes or a mouth.
bool PelorinAdvCharacter::isSequenceSlot(int slot) const {
    // Indexes with bid_ unchecked, so the caller must have tested the body id, as setBodySeq does.
    // The face strip, slot 2, falls to the default and takes no sequence.
    const Body& b = bodies_[bid_];
    const Face* face = b.isValidFace(fid_) ? &b.faces[fid_] : nullptr;
    switch (slot) {
        case kSlotBody: return (b.parts[Body::kPicture].flags & Parts::kExplicitSequence) != 0;
        case kSlotAnother: return (b.parts[Body::kAnother].flags & Parts::kExplicitSequence) != 0;
        case kSlotHair: return (b.parts[Body::kHair].flags & Parts::kExplicitSequence) != 0;
        case kSlotEyes: return face != nullptr && face->eyes.exists();
        case kSlotMouth: return face != nullptr && face->mouth.exists();
        default: return false;
    }
}

// Meant for slots that isSequenceSlot has accepted: it uses fid_ without a test, and an unknown
// slot would be answered with the mouth's sequence.
const FCString* PelorinAdvCharacter::definedSequence(int slot) const {
    const Body& b = bodies_[bid_];
    switch (slot) {
        case kSlotBody: return &b.parts[Body::kPicture].sequence;
        case kSlotAnother: return &b.parts[Body::kAnother].sequence;
        case kSlotHair: return &b.parts[Body::kHair].sequence;
        case kSlotEyes: return &b.faces[fid_].eyes.sequence;
        default: return &b.faces[fid_].mouth.sequence;
    }
}

// Replaces the sequence of one slot. The flags have a fixed rank: kSeqRestore wins over
// kSeqDefault, that over kSeqDefined, and the caller's text is used when none of them is set. Of
// the caller's flags just kSeqLoop is passed on.
void PelorinAdvCharacter::setBodySeq(int slot, const char* sequence, pf::ULONG flags) {
    if (animation_ < 0 || scheduler_ == nullptr || !isValidBodyId(bid_) || !isSequenceSlot(slot)) return;
    TmAsyncAnimation_SeqParams record;
    record.slot = slot;
    record.waitFrame = -1;
    if ((flags & kSeqRestore) != 0) {
        record.sequence = nullptr;
        record.flags = (flags & kSeqLoop) | TmAsyncAnimation_SeqParams::kRestore;
    } else {
        if ((flags & kSeqDefault) != 0) {
            record.sequence = nullptr;
        } else if ((flags & kSeqDefined) != 0) {
            record.sequence = definedSequence(slot)->getText();
        } else {
            record.sequence = sequence;
        }
        record.flags = flags & kSeqLoop;
    }
    scheduler_->tmSetSeqAnimation(animation_, record);
}

void PelorinAdvCharacter::setBodySeqBackup(int slot, const char* sequence, int mode) {
    // A negative slot means all slots in clearBodySeqBackup, so it can't name an entry here. A
    // second call for the same slot replaces the first.
    if (slot < 0) return;
    bodySeqBackup_[slot] = std::make_pair(FCString(kTextBlock, sequence), mode);
}

void PelorinAdvCharacter::clearBodySeqBackup(int slot) {
    if (slot < 0) {
        bodySeqBackup_.clear();
    } else {
        bodySeqBackup_.erase(slot);
    }
}

// Writes the backup as one text: id, count, then slot, mode and sequence for each entry, with line
// breaks between entries. For id 3 with slot 0, mode 1, text A and slot 5, mode 0, text B it is
// "3;2;0,1,A", a line break and "5,0,B". An empty backup adds nothing, not even the id.
void PelorinAdvCharacter::getBodySeqBackup(FCString& out, bool append) const {
    if (!append) out.clear();
    if (bodySeqBackup_.empty()) return;
    out.appendLong(id());
    out.appendChar(';');
    out.appendLong(static_cast<pf::LONG>(bodySeqBackup_.size()));
    out.appendChar(';');
    bool first = true;
    for (const auto& [slot, entry] : bodySeqBackup_) {
        if (!first) out.appendChar('\n');
        first = false;
        out.appendLong(slot);
        out.appendChar(',');
        out.appendLong(entry.second);
        out.appendChar(',');
        out.append(entry.first.getText());
    }
}

int PelorinAdvCharacter::blockCount() const {
    return manager_ != nullptr ? manager_->blockCount() : kBlocksWithoutManager;
}

// Finds the body with the same rank in the block that lies step blocks away. If bodies 0 to 2 are
// in block 0 and 3 and 4 in block 1, body 1 with step 1 has rank 1 and gives body 4, while body 2
// has no partner and gives -1. Blocks do not wrap around.
int PelorinAdvCharacter::getNextBlockBody(int body, int step) const {
    if (!isValidBodyId(body)) return -1;
    const int blocks = blockCount();
    const int block = bodies_[body].blockId;
    const int target = block + step;
    if (block < 0 || block >= blocks || target < 0 || target >= blocks) return -1;
    int rank = 0;
    for (int i = 0; i < body; ++i) {
        if (bodies_[i].isDefined() && bodies_[i].blockId == block) ++rank;
    }
    for (int i = 0; i < bodyCount_; ++i) {
        if (!bodies_[i].isDefined() || bodies_[i].blockId != target) continue;
        // The rank counts down over the defined bodies of the target block, so gaps of undefined
        // bodies do not shift the match.
        if (rank-- == 0) return i;
    }
    return -1;
}

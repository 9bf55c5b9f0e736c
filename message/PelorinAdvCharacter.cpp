/*
 * Stores the definition of a character's bodies, faces and parts and turns it into picture file
 * names. create comes first because it makes the body array; setBody then makes a body's faces,
 * which setFace needs. The body and face setters ignore an id outside those arrays. Their pictures
 * all pass through Parts::set, and buildFileNames later reads the counts and flags left there to
 * decide which names to produce. The eye sequence rotation is static, so a face defined for one
 * character shifts the default of the next.
 */
#include "message/PelorinAdvCharacter.h"

#include <algorithm>

#include "adv/UxAdvSystem.h"
#include "foundation/FCFileUty.h"
#include "message/PelorinCharacterManager.h"

const char* const PelorinAdvCharacter::m_seqE[4] = {
    "A..C..B..A..40[...]2[A..C..B..]A.16[.].A..C..B..A..30[....].A..C..B..A..16[.]2[A..C..B..]A.40[....]...",
    "A.20[.]A..C..B..A..40[...]2[A..C..B..]A.16[.].A..C..B..A..30[....].A..C..B..A..16[.]2[A..C..B..]A.40[....]...",
    "A.14[.]A..C..B..A..40[...]2[A..C..B..]A.16[.].A..C..B..A..30[....].A..C..B..A..16[.]2[A..C..B..]A.40[....]...",
    "A..B..2[A..B..]..4[....]..2[A..B..]..2[....]",
};
const char* const PelorinAdvCharacter::m_seqM[1] = {"A.C.A.B."};
int PelorinAdvCharacter::m_nextESeq = 0;

namespace {

// The most patterns a generated sequence names: far more than a part's
// picture strip holds, and a script's count beyond it (up to 2^31 - 1)
// makes no longer text.
constexpr int kMaxAutoPatterns = 4096;

// The sequence of n patterns shown in order: each pattern's letter and
// "..", a "<g>" group mark before every 26 patterns.
void appendAutoSequence(FCString& out, int count) {
    // With 28 patterns, group mark 0 precedes A to Z and group mark 1 precedes a second A and B. A
    // count of zero or less adds nothing.
    for (int j = 0; j < std::min(count, kMaxAutoPatterns); ++j) {
        if (j % 26 == 0) {
            out.appendChar('<');
            out.appendLong(j / 26);
            out.appendChar('>');
        }
        out.appendChar(static_cast<char>('A' + j % 26));
        out.append("..");
    }
}

void appendNumber(FCString& out, int value, int width) { out.appendLong(value, 10, width, '0'); }

void fileName(FCString& name, const FCString& base, const char* tail) {
    name.create(Character::kTextBlock, base.getText());
    name.append(tail);
}

// A companion picture is named only when its file is there.
void companionName(FCString& name, const FCString& base, const char* tail) {
    // The full name is built first because the file test needs it; clearing it afterwards lets an
    // empty name mean that there is no companion.
    fileName(name, base, tail);
    if (!FCFileUty::isFile(name.getText())) name.clear();
}

}  // namespace

// Flags and text are reset first, so nothing of an earlier definition survives. An empty text gets
// the generated sequence but still counts as explicit. Only a null text with more than one pattern
// sets kAutoSequence, the flag by which buildPartNames picks the .dlt picture.
void PelorinAdvCharacter::Parts::set(int count_, int x_, int y_, const char* text) {
    count = count_;
    x = x_;
    y = y_;
    flags = 0;
    sequence.create(kTextBlock, nullptr);
    if (text != nullptr) {
        if (*text == '\0') {
            appendAutoSequence(sequence, count);
        } else {
            sequence.create(kTextBlock, text);
        }
        flags |= kExplicitSequence;
    } else if (count > 1) {
        flags |= kAutoSequence;
    }
}

bool PelorinAdvCharacter::FileNames::isDelta() const {
    const int n = body.getLength();
    // The length test comes first and keeps the three indexes in range, so an empty name answers
    // false. The comparison is case-sensitive.
    return n >= 4 && body.getText()[n - 1] == 't' && body.getText()[n - 2] == 'l' && body.getText()[n - 3] == 'd';
}

// A negative choice takes the shared rotation: with m_nextESeq at 1 the calls answer 1, 2, 0. An
// explicit choice also moves the rotation on, and one above 2 counts as 0. Eye counts other than 3
// leave the rotation alone.
int PelorinAdvCharacter::nextESeq(int eyeCount, int choice) {
    if (eyeCount == 2) return 3;
    if (eyeCount != 3) return 0;
    if (choice < 0) choice = m_nextESeq;
    if (choice > 2) choice = 0;
    m_nextESeq = choice == 2 ? 0 : choice + 1;
    return choice;
}

PelorinAdvCharacter::PelorinAdvCharacter() = default;

PelorinAdvCharacter::~PelorinAdvCharacter() { destroy(); }

void PelorinAdvCharacter::create(int id, int bodies, UxAdvSystem* system) {
    ::Character::id(id);
    system_ = system;
    viewport_ = system != nullptr ? system->view() : nullptr;
    scheduler_ = system != nullptr ? &system->asyncSubsystem() : nullptr;
    manager_ = PelorinCharacterManager::of(system);
    // An equal count keeps the present bodies with their definitions, and so does a count of zero
    // or less. Fresh bodies have faceCount -1, undefined until setBody runs.
    if (bodies > 0 && bodies != bodyCount_) {
        // Dropping the old array first also sets bodyCount_ to 0, so the count still matches if
        // the allocation throws.
        destroy();
        bodies_ = std::make_unique<Body[]>(static_cast<std::size_t>(bodies));
        bodyCount_ = bodies;
    }
}

void PelorinAdvCharacter::destroy() {
    bodies_.reset();
    bodyCount_ = 0;
}

void PelorinAdvCharacter::setBody(int body, int count, int x, int y, const char* sequence, int faces, int faceX,
                                  int faceY, int blockId, int groupId) {
    if (!isValidBodyId(body)) return;
    Body& b = bodies_[body];
    // The old faces go even when the new count is 0, so setFace calls belong after this one. A
    // faceCount of 0 still marks the body as defined. The corrections are zeroed below, so
    // setBodyCorrectPos must also follow.
    b.faces.reset();
    b.faceCount = 0;
    if (faces > 0) {
        b.faces = std::make_unique<Face[]>(static_cast<std::size_t>(faces));
        b.faceCount = faces;
    }
    b.faceX = faceX;
    b.faceY = faceY;
    b.correctX = 0;
    b.correctY = 0;
    b.parts[Body::kPicture].set(count, x, y, sequence);
    b.blockId = blockId;
    b.groupId = groupId;
}

void PelorinAdvCharacter::setHair(int body, int count, int x, int y, const char* sequence) {
    if (isValidBodyId(body)) bodies_[body].parts[Body::kHair].set(count, x, y, sequence);
}

void PelorinAdvCharacter::setAnother(int body, int count, int x, int y, const char* sequence) {
    if (isValidBodyId(body)) bodies_[body].parts[Body::kAnother].set(count, x, y, sequence);
}

void PelorinAdvCharacter::setFace(int body, int face, int eyeCount, int eyeX, int eyeY, const char* eyeSequence,
                                  int mouthCount, int mouthX, int mouthY, const char* mouthSequence) {
    if (!isValidFaceId(body, face)) return;
    Face& f = bodies_[body].faces[face];
    // A count of zero or less leaves the eyes as they were. The rotation advances only when no
    // sequence is given.
    if (eyeCount > 0) {
        const char* text = eyeSequence != nullptr ? eyeSequence : m_seqE[nextESeq(eyeCount, -1)];
        f.eyes.set(eyeCount, eyeX, eyeY, text);
    }
    if (mouthCount > 0) f.mouth.set(mouthCount, mouthX, mouthY, mouthSequence != nullptr ? mouthSequence : m_seqM[0]);
}

void PelorinAdvCharacter::setBodyCorrectPos(int body, int correctX, int correctY, int attentionX, int attentionY) {
    if (!isValidBodyId(body)) return;
    Body& b = bodies_[body];
    b.correctX = correctX;
    b.correctY = correctY;
    b.attentionX = attentionX;
    b.attentionY = attentionY;
}

bool PelorinAdvCharacter::getBodyCorrectPos(int body, int& x, int& y) const {
    // On false, x and y keep the caller's values.
    if (!isValidBodyId(body)) return false;
    x = bodies_[body].correctX;
    y = bodies_[body].correctY;
    return true;
}

void PelorinAdvCharacter::setDataFolder(const char* folder) { dataFolder_.create(kTextBlock, folder); }

void PelorinAdvCharacter::setParam(int i, int value) {
    // With regBase_ 100 and regCount_ 4, index 3 writes register 103 and index 4 is dropped. Until
    // setReg gives a count, no index passes.
    if (system_ != nullptr && i >= 0 && i < regCount_) system_->reg(regBase_ + i, value);
}

int PelorinAdvCharacter::getParam(int i) const {
    return system_ != nullptr && i >= 0 && i < regCount_ ? system_->reg(regBase_ + i) : 0;
}

void PelorinAdvCharacter::setName(const char* last, const char* first, const char* lastYomi, const char* firstYomi,
                                  const char* callmeName, const char* callmeInitial, const char* callmeSuffix,
                                  const char* callyouName, const char* callyouInitial, const char* callyouSuffix) {
    name(last, first, lastYomi, firstYomi);
    callme(callmeName, callmeInitial, callmeSuffix);
    callyou(callyouName, callyouInitial, callyouSuffix);
}

void PelorinAdvCharacter::enterCorrect(int x, int y) {
    if (x != kNoValue) correctX_ = x;
    if (y != kNoValue) correctY_ = y;
}

// Folder: data folder, id and body rounded down to ten in four digits, "\";
// prefix: id and body in four digits.
void PelorinAdvCharacter::buildFileNames(int body, int face, FileNames& out) const {
    // Cleared before the id check, so a reused object keeps no names from an earlier call, even
    // for an invalid body.
    out = FileNames();
    if (!isValidBodyId(body)) return;
    const Body& b = bodies_[body];
    // For id 12 and body 37 the base is the data folder, then 00120030, a backslash and 00120037;
    // the eyes of face 5 add E005.gyu.
    FCString base(kTextBlock, dataFolder_.getText());
    appendNumber(base, id(), 4);
    appendNumber(base, body / 10 * 10, 4);
    base.appendChar('\\');
    appendNumber(base, id(), 4);
    appendNumber(base, body, 4);
    if (b.parts[Body::kPicture].exists()) buildPartNames(b, base, out);
    // Eye and mouth names depend on the face alone and are produced even for a body without a
    // picture of its own.
    if (!b.isValidFace(face)) return;
    const Face& f = b.faces[face];
    if (f.eyes.exists()) {
        fileName(out.eyes, base, "E");
        appendNumber(out.eyes, face, 3);
        out.eyes.append(".gyu");
    }
    if (f.mouth.exists()) {
        fileName(out.mouth, base, "M");
        appendNumber(out.mouth, face, 3);
        out.mouth.append(".gyu");
    }
}

// The body's own pictures: the body, the face strip, hair and another part
// with the companions that exist.
void PelorinAdvCharacter::buildPartNames(const Body& b, const FCString& base, FileNames& out) {
    fileName(out.body, base, (b.parts[Body::kPicture].flags & Parts::kAutoSequence) != 0 ? "P000.dlt" : "P000.gyu");
    // A body with a single face gets no strip name.
    if (b.faceCount > 1) fileName(out.faceStrip, base, "F.gyu");
    if (b.parts[Body::kHair].exists()) {
        fileName(out.hair, base, "P001.gyu");
        companionName(out.hairCompanion, base, "P001c.gyu");
    }
    if (b.parts[Body::kAnother].exists()) {
        fileName(out.another, base, "P002.gyu");
        companionName(out.anotherCompanion, base, "P002c.gyu");
    }
}

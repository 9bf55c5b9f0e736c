// FCPathName: the engine's path value, a full Windows path in the active
// multibyte code page. It is built from a relative name (resolved against
// the current folder at the moment of creation), an absolute name, a name on
// the CD-ROM drive ("%:" prefix) or one of the engine's own folder codes,
// and taken apart into folder, name and extension. A folder path ends with a
// backslash; a file path does not.
//
// Every scan for a separator or a full stop steps whole characters, so the
// trail byte of a double-byte character (0x5C is one in code page 932) is
// never taken for a backslash.
#pragma once

#include "foundation/FCString.h"

class FCPathName {
public:
    // Block size of the path as constructed, and of every created path.
    static constexpr int kBlockSize = 512;
    static constexpr int kCreateBlockSize = 256;

    // The engine's own folder codes (the shell's special folders take the
    // codes below them).
    static constexpr int kProgramFile = 30583;
    static constexpr int kProgramFolder = 30584;
    static constexpr int kCurrentFolder = 30585;
    static constexpr int kWindowsFolder = 30586;
    static constexpr int kSystemFolder = 30587;
    static constexpr int kTempFolder = 30588;

    // Flags of the part extractors.
    static constexpr int kPartWithSeparator = 0x1;    // folder part: keep the trailing separator
    static constexpr int kPartWithFullStop = 0x2;     // extension part: keep the full stop
    static constexpr int kPartOtherSeparator = 0x8;   // not found: try once with the other separator
    static constexpr int kPartAppend = 0x10;          // append to the output instead of replacing it
    static constexpr int kPartCursorAtStart = 0x80;   // the path's cursor ends at its start
    static constexpr int kPartSlash = 0x1000000;      // "/" separates instead of "\"

    // The current folder with a trailing backslash.
    FCPathName();
    FCPathName(const char* text);  // NOLINT: texts convert implicitly
    FCPathName(const FCString& text);  // NOLINT
    // create(folderCode, true).
    explicit FCPathName(int folderCode);
    FCPathName(int folderCode, bool trailingBackslash);
    // Shares the other's string.
    FCPathName(const FCPathName& other) = default;
    FCPathName& operator=(const FCPathName& other) = default;
    virtual ~FCPathName();

    // The other path's text made full as create(text) does.
    virtual void create(const FCPathName& other);
    virtual void create(const FCString& text);
    // Null: the current folder. "%:" + rest: the CD-ROM root followed by the
    // rest (the rest alone when the machine has no CD-ROM drive). Two
    // leading backslashes, or a colon as second character: the text as it
    // is. Anything else: the current folder, a backslash, the text.
    virtual void create(const char* text);
    // The path is cleared, then: a shell special folder (CSIDL codes 0 to
    // 9, 11 to 14, 16, 19 to 40, 43, 45 to 49, 53 to 56, 59, 61; see
    // platform/system/SpecialFolders.h for where they lie); kProgramFile the
    // program file's path; kProgramFolder its folder; kCurrentFolder and
    // 30589-30592 the current folder (with its backslash whatever the
    // flag); kWindowsFolder, kSystemFolder and kTempFolder those folders.
    // The trailing backslash is added when the flag is set. Any other code,
    // or a special folder that cannot be located, leaves the path empty.
    virtual void create(int folderCode, bool trailingBackslash);
    virtual void create(int folderCode);
    // The current folder with a trailing backslash. When it cannot be read
    // the path stays as it was and the "FCString class" error box shows
    // "FCPathName - create()".
    virtual void create();

    // Queries and parts.
    const char* getPath() const { return path_.getText(); }
    bool hasPath() const { return !path_.isEmpty(); }
    // A path with text whose last character is not a backslash.
    bool isFile() const;
    bool isFolder() const { return !isFile(); }
    bool isUNC() const;
    bool exists() const;
    // The text after the last backslash (the whole path without one).
    const char* getFileName() const;
    // The text up to the last backslash, with it when withBackslash. False,
    // output unchanged, when no backslash follows the first character.
    bool getFolder(FCString& output, bool withBackslash) const;
    // A file path's extension (after the last full stop of its name),
    // lowered when asked; true when it is not empty. False, output
    // unchanged, for a folder path or a name without a full stop.
    bool getExtension(FCString& output, bool lower) const;
    // Whether a file path's extension equals the text without regard to
    // case. False for a folder path, a name without a full stop or null.
    bool isExtension(const char* text) const;
    // A file path's extension, from its full stop on, is replaced by the
    // text (which brings its own full stop); a name without one gets the
    // text appended. A folder path stays as it is.
    void setExtension(const char* text);
    // Appends a backslash to a file path.
    void addBackslash();
    // A file path's name; a folder path's last folder with its backslash
    // (C:\a\b\ gives b\); empty for a drive root or a UNC server.
    const char* getLastName() const;
    // The drive root (C:\) of a drive path, the server and share with
    // their backslashes (\\server\share\) of a UNC path; false otherwise.
    bool getRoot(FCString& output) const;
    // The longest leading part, component by component, that exists (the
    // whole path when all of it does). False when not even the root exists
    // or the path is empty.
    bool getExistingFolder(FCString& output) const;

    // Shows the folder chooser (platform/controls/Choosers.h) rooted at the special
    // folder of the code, with the title, the browse flags (made to suit
    // the shell's version) and the initial folder (cut to 520 bytes)
    // selected; CSIDL_DRIVES roots it at the drives. When the user chooses
    // a folder the path becomes it, with a trailing backslash, and the
    // result is true; false when the root cannot be located or the chooser
    // is cancelled.
    bool browseFolder(pf::HWND owner, int rootFolderCode, const char* title, pf::UINT flags,
                      const char* initialFolder);
    // The browse flags for a shell of the version (major * 256 + minor):
    // from 5.0 on, plain BIF_RETURNONLYFSDIRS becomes BIF_NEWDIALOGSTYLE
    // with BIF_EDITBOX and other flags get BIF_NEWDIALOGSTYLE; older shells
    // lose BIF_NEWDIALOGSTYLE.
    static pf::UINT browseFlags(pf::UINT flags, pf::DWORD shellVersion);

    // Part extractors under the kPart flags; each returns false and leaves
    // the output alone when it has no part to give.
    // The text after the last separator; the whole path without one.
    bool getNamePart(FCString& output, int flags) const;
    // The text before the last separator; false when there is none or it
    // is the first character.
    bool getFolderPart(FCString& output, int flags) const;
    // The text after the last full stop anywhere in the path.
    bool getExtensionPart(FCString& output, int flags) const;
    // The name part without its extension.
    bool getBaseName(FCString& output, int flags) const;
    // The first character, unless the path begins with a separator.
    bool getDrivePart(FCString& output, int flags) const;
    // C:\ for a drive path, the server with its separators (\\server\) for
    // a UNC path.
    bool getRootPart(FCString& output, int flags) const;
    // The server with its backslashes of a UNC path, else the first
    // character.
    bool getServer(FCString& output) const;

    // Path utilities.
    // True when the text holds none of / \ < > * ? " | : ; (false for null).
    static bool isValidFileName(const char* text);
    // More than 2 characters, beginning with two backslashes or with a
    // colon as second character.
    static bool isAbsolutePath(const FCString& path);
    static bool isOwnFolderCode(int code);
    // 0 becomes kCurrentFolder; the own codes stay; anything else becomes 0.
    static int normalizeFolderCode(int code);
    // The CD-ROM root is the first two characters of the text (empty for
    // null or a shorter text); the drive letter is 0 while it is unset.
    static void setCdRoot(const char* text);
    static char getCdRootLetter();
    // Appends the name with "_" before its last full stop (at its end when
    // it has none): a.txt gives a_.txt.
    static void appendWithSuffix(FCString& output, const char* name);
    // A path as a message shows it to the player: where it lies on the
    // host's disk (in the active code page), full and without a trailing
    // separator unless the path has one; the path as given when it lies on
    // no disk.
    static FCString shownPath(const char* path);

private:
    void assign(const char* text);
    // The start of the file path's extension (its full stop), or null.
    const char* extensionStop() const;
    // The last separator that the flags choose, or null.
    const char* lastSeparator(int flags, char& separator) const;

    FCString path_{kBlockSize};
};

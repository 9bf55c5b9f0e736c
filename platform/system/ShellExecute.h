// Starting another program, or showing a folder; opening a web address
// or a document with the desktop's choice of program (ShellExecuteA). Only programs are
// started: a file is opened when it is a program file the host may run, and
// it runs directly, never through a shell or a file association. A folder
// is shown by the desktop's file manager (xdg-open, started directly) when
// a user can see it (platform/controls/Dialog.h: interactiveDisplay);
// either way the request is recorded (openedFolders), so headless runs and
// tests start nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "platform/windows/Window.h"

namespace platform {

// SHELLEXECUTEINFOA.fMask: keep a handle of the started process.
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;

constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

struct SHELLEXECUTEINFOA {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    const char* lpVerb;        // null or "open"
    const char* lpFile;        // the program or a folder, a Windows path
    const char* lpParameters;  // its words, split as a command line
    const char* lpDirectory;   // its working folder (null: the current one)
    int nShow;
    HINSTANCE hInstApp;        // above 32 on success, else the error
    HANDLE hProcess;           // with SEE_MASK_NOCLOSEPROCESS
};

// Starts the program lpFile with the words of lpParameters (blanks and
// tabs separate words, double quotes hold a word with blanks; a word that
// is an absolute path of a bound drive reaches the program as its host
// path). With SEE_MASK_NOCLOSEPROCESS hProcess is a handle that
// WaitForSingleObject waits on until the program ends (closed with
// CloseHandle). FALSE with the last error: ERROR_INVALID_PARAMETER (no
// record or file), ERROR_NO_ASSOCIATION (a verb other than "open"),
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND (no such file),
// ERROR_ACCESS_DENIED (not a file the host may run), or the error of
// starting it. An existing folder is shown (parameters and working folder
// are not used); hProcess, when asked for, is that of the file manager, or
// an ended one when none was started.
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);

// ShellExecuteA's answers (at most 32 on failure).
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;

// Hands a web address ("http://", "https://") or an existing file or
// folder (a Windows path) to the desktop's opener (DesktopOpener.h); it
// never starts a program: a file the host may run, or a desktop launcher
// (".desktop"), is refused with SE_ERR_ACCESSDENIED. A verb other than
// null or "open" gives SE_ERR_NOASSOC, a missing file SE_ERR_FNF (its
// folder missing too: SE_ERR_PNF), any other address SE_ERR_NOASSOC. The
// parameters and the working folder are not used: a document takes none.
// Above 32 when the address was handed on.
HINSTANCE ShellExecuteA(HWND window, const char* operation, const char* file, const char* parameters,
                        const char* directory, int show);

// The folders ShellExecuteExA was asked to show, as given, oldest first;
// and the record emptied.
std::vector<std::string> openedFolders();
void clearOpenedFolders();

}  // namespace platform

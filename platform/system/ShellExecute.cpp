/*
 * Starts host programs and passes folders, documents and web addresses to the desktop for the
 * Windows shell calls. Both entry points map a Windows path to a host path and check what is there
 * before acting. ShellExecuteExA then spawns the file directly or has showFolder run the file
 * manager; a detached thread waits for the child and signals a shared ProcessState, which the
 * caller may hold as a handle. ShellExecuteA answers only with a code cast to a handle. The kernel
 * mutex guards the ended state, and a separate mutex guards the list of opened folders.
 */
#include "platform/system/ShellExecute.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <strings.h>
#include <thread>
#include <vector>

#include "platform/controls/Dialog.h"
#include "platform/files/internal/HostPath.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/internal/KernelObject.h"
#include "platform/system/DesktopOpener.h"

extern char** environ;

namespace platform {

namespace {

// A started program; signalled once it has ended.
class ProcessState : public Waitable {
public:
    // The argument is ignored: nothing resets the flag, so an ended program stays signalled for
    // each later wait.
    bool isSignalled(std::uint64_t) const override { return ended_; }
    // Kernel lock held.
    void end() { ended_ = true; }

private:
    bool ended_ = false;
};

// The words of a command line: blanks and tabs separate, double quotes
// hold blanks inside a word and are dropped.
std::vector<std::string> splitWords(const char* line) {
    std::vector<std::string> words;
    if (line == nullptr) return words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char* at = line; *at != '\0'; ++at) {
        if (*at == '"') {
            quoted = !quoted;
            // A quote begins a word even when nothing follows inside it, so "" yields an empty
            // argument. Text touching the quotes joins the same word: the line -o "a b"c "" gives
            // three words, -o, a bc and an empty one.
            inWord = true;
        } else if ((*at == ' ' || *at == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += *at;
            inWord = true;
        }
    }
    // The last word has no separator after it to push it. A quote left open simply runs to the end
    // of the line.
    if (inWord) words.push_back(word);
    return words;
}

bool isDrivePath(const std::string& word) {
    return word.size() >= 3 && word[1] == ':' && (word[2] == '\\' || word[2] == '/') &&
           ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
}

// A word for the host program: drive paths as host paths.
std::string hostWord(const std::string& word) {
    HostPath mapped;
    // A word that is no drive path, or whose mapping fails, goes through unchanged; a path inside
    // a longer word such as -f=C:\x is not translated.
    if (isDrivePath(word) && mapToHost(word.c_str(), mapped) == 0) return mapped.path;
    return word;
}

// Reaps the program and signals its state.
void watch(pid_t pid, std::shared_ptr<ProcessState> state) {
    int status = 0;
    // A signal can interrupt the wait, which is then repeated. Any other failure also leaves the
    // loop, so that waiters are released rather than left hanging.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The flag is set and the waiters are notified under one hold of the lock, so nobody holding
    // it can see one without the other.
    std::lock_guard<std::mutex> guard(kernel::mutex());
    state->end();
    kernel::notifyObject(*state);
}

std::mutex& openedFoldersMutex() {
    static std::mutex mutex;
    return mutex;
}

// Under openedFoldersMutex.
std::vector<std::string>& openedFolderList() {
    static std::vector<std::string> list;
    return list;
}

// The folder recorded and, when a user can see it, shown by the desktop's
// file manager. The started manager's state, or an ended one.
std::shared_ptr<ProcessState> showFolder(const char* given, const std::string& hostFolder) {
    {
        // The inner block releases this mutex before the kernel mutex is taken below, so the two
        // are never nested here.
        std::lock_guard<std::mutex> guard(openedFoldersMutex());
        openedFolderList().push_back(given);
    }
    auto state = std::make_shared<ProcessState>();
    pid_t pid = 0;
    std::string program = "xdg-open";
    std::string folder = hostFolder;
    char* argv[] = {program.data(), folder.data(), nullptr};
    // Without a visible display the spawn is not even tried. A failed spawn takes the same path:
    // the state is already ended, so a wait on it returns at once, and the caller still reports
    // success.
    if (!interactiveDisplay() || posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        std::lock_guard<std::mutex> guard(kernel::mutex());
        state->end();
        return state;
    }
    std::thread(watch, pid, state).detach();
    return state;
}

// The handle of a started program, when the record asks for one.
void handOutProcess(SHELLEXECUTEINFOA* info, const std::shared_ptr<ProcessState>& state) {
    if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0) {
        std::lock_guard<std::mutex> guard(kernel::mutex());
        info->hProcess = kernel::openHandle(state);
    }
    // 33 is the smallest value above 32, the limit up to which callers read an error.
    info->hInstApp = reinterpret_cast<HINSTANCE>(std::uintptr_t{33});
}

HINSTANCE shellAnswer(int code) { return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(code)); }

bool isWebAddress(const char* file) {
    return strncasecmp(file, "http://", 7) == 0 || strncasecmp(file, "https://", 8) == 0;
}

bool isDesktopLauncher(const std::string& hostPath) {
    constexpr std::string_view kLauncher = ".desktop";
    // The length is tested first so that the pointer to the tail cannot fall before the start of a
    // short path.
    return hostPath.size() >= kLauncher.size() &&
           strcasecmp(hostPath.c_str() + hostPath.size() - kLauncher.size(), kLauncher.data()) == 0;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, const char* operation, const char* file, const char*, const char*, int) {
    if (operation != nullptr && std::strcmp(operation, "open") != 0) return shellAnswer(SE_ERR_NOASSOC);
    if (file == nullptr || file[0] == '\0') return shellAnswer(SE_ERR_FNF);
    if (isWebAddress(file)) return shellAnswer(openOnDesktop(file) ? 42 : SE_ERR_NOASSOC);
    HostPath document;
    if (const DWORD error = mapToHost(file, document); error != 0)
        return shellAnswer(error == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_NOASSOC);
    if (!document.exists)
        return shellAnswer(missingPathError(document) == ERROR_FILE_NOT_FOUND ? SE_ERR_FNF : SE_ERR_PNF);
    if (!document.isFolder) {
        struct stat status {};
        // Only regular files pass, so devices and pipes are refused. The name test is needed
        // beside the execute test because a launcher can name a program without being executable
        // itself.
        if (stat(document.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            access(document.path.c_str(), X_OK) == 0 || isDesktopLauncher(document.path))
            return shellAnswer(SE_ERR_ACCESSDENIED);
    }
    return shellAnswer(openOnDesktop(document.path) ? 42 : SE_ERR_NOASSOC);
}

std::vector<std::string> openedFolders() {
    std::lock_guard<std::mutex> guard(openedFoldersMutex());
    return openedFolderList();
}

void clearOpenedFolders() {
    std::lock_guard<std::mutex> guard(openedFoldersMutex());
    openedFolderList().clear();
}

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) {
    if (info == nullptr || info->lpFile == nullptr) return failWith(ERROR_INVALID_PARAMETER, 0);
    // Cleared before the remaining checks, so a call that fails later leaves no stale handle
    // behind.
    info->hProcess = nullptr;
    info->hInstApp = nullptr;
    if (info->lpVerb != nullptr && std::strcmp(info->lpVerb, "open") != 0)
        return failWith(ERROR_NO_ASSOCIATION, 0);
    HostPath program;
    if (const DWORD error = mapToHost(info->lpFile, program); error != 0) return failWith(error, 0);
    if (!program.exists) return failWith(missingPathError(program), 0);
    if (program.isFolder) {
        handOutProcess(info, showFolder(info->lpFile, program.path));
        return 1;
    }
    struct stat status {};
    if (program.isFolder || stat(program.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        access(program.path.c_str(), X_OK) != 0)
        return failWith(ERROR_ACCESS_DENIED, 0);
    std::string folder;
    if (info->lpDirectory != nullptr && info->lpDirectory[0] != '\0') {
        HostPath directory;
        if (const DWORD error = mapToHost(info->lpDirectory, directory); error != 0) return failWith(error, 0);
        if (!directory.isFolder) return failWith(ERROR_DIRECTORY, 0);
        folder = directory.path;
    }

    std::vector<std::string> words{program.path};
    for (const std::string& word : splitWords(info->lpParameters)) words.push_back(hostWord(word));
    std::vector<char*> argv;
    // The pointers refer into the strings of words, so they are taken only once that vector is
    // complete; growing it afterwards could move the strings.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder change happens in the child alone; this process keeps its own working folder.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, hence the conversion of its
    // result.
    const int failed = posix_spawn(&pid, program.path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return failWith(errorFromErrno(failed), 0);

    auto state = std::make_shared<ProcessState>();
    // The thread and the handle share ownership of the state, so either may outlive the other. The
    // program may end before the handle is opened, which then starts out signalled.
    std::thread(watch, pid, state).detach();
    handOutProcess(info, state);
    return 1;
}

}  // namespace platform

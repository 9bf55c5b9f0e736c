/*
 * Keeps social accounts in a map and moves them to and from one private text file for the game
 * class. Loading, saving and clearing touch the disk, while remembering and forgetting change
 * memory only, so a caller must save afterwards for the change to last. One value check guards
 * both what is remembered and what is read back. The class name is checked before each disk access
 * because it becomes part of the path.
 */
#include "web/SocialAccountStore.h"

#include <sstream>

#include "platform/system/UserConfig.h"

namespace {

// load compares the file's first line with this whole text, so after a change here existing files
// read as empty.
constexpr char kAccountsHeader[] = "vantrel-social-accounts 1";
constexpr char kAccountsLast[] = "last";

bool accountValueFits(const std::string& value) {
    // The NUL needs a search of its own, since the character list is a C string and ends at its
    // first NUL.
    return !value.empty() && value.find_first_of("\t\r\n", 0) == std::string::npos &&
           value.find('\0') == std::string::npos;
}

bool accountClassFits(const std::string& gameClass) {
    return !gameClass.empty() && gameClass.find_first_of("/\\") == std::string::npos &&
           gameClass.find("..") == std::string::npos;
}

std::vector<std::string> accountFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // Without a further tab the count is huge and substr cuts it to the rest of the line. Two
        // tabs in a row give an empty field, which load then refuses.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

}  // namespace

bool SocialAccountStore::filePath(std::string& path) const {
    path.clear();
    if (!accountClassFits(gameClass_)) return false;
    std::string folder;
    if (!pf::privateUserConfigFolder(gameClass_, folder)) return false;
    path = folder + "/" + kFileName;
    return true;
}

std::string SocialAccountStore::relativePath() const { return gameClass_ + "/" + kFileName; }

void SocialAccountStore::load() {
    accounts_.clear();
    lastUser_.clear();
    std::string text;
    if (!accountClassFits(gameClass_) || !pf::readPrivateUserConfig(relativePath(), text)) return;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kAccountsHeader) return;
    std::string last;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = accountFields(line);
        // The field count tells the lines apart: a user named "last" has three fields and is still
        // read as an account.
        if (fields.size() == 2 && fields[0] == kAccountsLast) {
            last = fields[1];
        } else if (fields.size() == 3 && accountValueFits(fields[0]) && accountValueFits(fields[1]) &&
                   accountValueFits(fields[2])) {
            accounts_[fields[0]] = Account{fields[1], fields[2]};
        }
    }
    // Looked up after the loop, so the line may stand anywhere; a name without an account leaves
    // lastUser_ empty.
    if (accounts_.count(last) != 0) lastUser_ = last;
}

bool SocialAccountStore::save() const {
    if (!accountClassFits(gameClass_)) return false;
    if (accounts_.empty()) return pf::removePrivateUserConfig(relativePath());
    std::string text = std::string(kAccountsHeader) + "\n";
    for (const auto& [user, account] : accounts_) text += user + "\t" + account.token + "\t" + account.secret + "\n";
    if (!lastUser_.empty()) text += std::string(kAccountsLast) + "\t" + lastUser_ + "\n";
    return pf::writePrivateUserConfig(relativePath(), text);
}

void SocialAccountStore::clear() {
    accounts_.clear();
    lastUser_.clear();
    if (accountClassFits(gameClass_)) pf::removePrivateUserConfig(relativePath());
}

bool SocialAccountStore::find(const std::string& user, Account& account) const {
    const auto found = accounts_.find(user);
    if (found == accounts_.end()) return false;
    account = found->second;
    return true;
}

bool SocialAccountStore::remember(const std::string& user, const std::string& token, const std::string& secret) {
    if (!accountValueFits(user) || !accountValueFits(token) || !accountValueFits(secret)) return false;
    accounts_[user] = Account{token, secret};
    lastUser_ = user;
    return true;
}

void SocialAccountStore::forget(const std::string& user) {
    accounts_.erase(user);
    if (lastUser_ == user) lastUser_.clear();
}

std::vector<std::string> SocialAccountStore::users() const {
    std::vector<std::string> names;
    for (const auto& entry : accounts_) names.push_back(entry.first);
    return names;
}

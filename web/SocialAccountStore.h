// SocialAccountStore: the accounts the player asked to remember, each a
// user name with the access token and secret its login gave (never a
// password), kept in one file that only the user may read, "accounts" in
// the game class's folder of the user's own configuration
// ($XDG_CONFIG_HOME/vantrel/<class>/, mode 0700). The file is written whole
// through a new file of mode 0600 renamed over it.
//
// Its text: the line "vantrel-social-accounts 1", then one line a user,
// "user <tab> token <tab> secret", and the line "last <tab> user" naming
// the user who logged in last. A value holding a tab, a line break or
// nothing is never stored.
#pragma once

#include <map>
#include <string>
#include <vector>

class SocialAccountStore {
public:
    static constexpr char kFileName[] = "accounts";

    struct Account {
        std::string token;
        std::string secret;
    };

    explicit SocialAccountStore(std::string gameClass = std::string()) : gameClass_(std::move(gameClass)) {}

    void setGameClass(std::string gameClass) { gameClass_ = std::move(gameClass); }
    // The file's full name; false when the class gives no folder (its name
    // empty or holding a separator or "..").
    bool filePath(std::string& path) const;

    // The accounts replaced by the file's (emptied when there is none, when
    // it is not the user's private file, or when it is not of this form).
    void load();
    // The accounts written whole; without any the file is removed. False
    // when the folder or the file could not be written.
    bool save() const;
    // The accounts emptied and the file removed.
    void clear();

    // The user's token and secret; false when the user has none.
    bool find(const std::string& user, Account& account) const;
    // The user remembered with the token (becoming the last user); false,
    // nothing changed, for a value the file cannot hold.
    bool remember(const std::string& user, const std::string& token, const std::string& secret);
    void forget(const std::string& user);
    // The users in ascending order.
    std::vector<std::string> users() const;
    const std::string& lastUser() const { return lastUser_; }
    bool empty() const { return accounts_.empty(); }

private:
    std::string relativePath() const;

    std::string gameClass_;
    std::map<std::string, Account> accounts_;
    std::string lastUser_;
};

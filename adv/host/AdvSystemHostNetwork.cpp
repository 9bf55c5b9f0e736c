// The adventure system's server calls: the installation's registration and
// the statistics of the in-game questions. Every call goes through the
// HTTP client that web/ installs (AdvServices::postForm), synchronously on
// the scenario thread; none is made without the player's consent (system
// flag 16, and 17 for the statistics), and the client id is only ever put
// into a request body, never into a message or a log.
#include <string>

#include "adv/UxAdvSystem.h"
#include "foundation/UxZpw.h"

namespace {

// What every server call sends along.
constexpr char kServerAccept[] = "*/*";
constexpr char kServerUserAgent[] = "Vantrel";
constexpr int kServerReadSize = 8192;
// The request tokens.
constexpr int kTokenRegister = 100;
constexpr int kTokenStatistics = 2;
constexpr int kTokenAnswer = 3;
// The answer codes of setSelectStatistics.
constexpr int kAnswerSkipped = -1;
constexpr int kAnswerNone = 99;
constexpr int kAnswerFirstTime = 100;

// Consent for the statistics server, a client id and the slot's address.
bool statisticsServerReady(const UxAdvSystem& system, int slot) {
    return system.isEnabledConnectToServer() && system.isValidClientId() && system.isEnabledTalkServer() &&
           !system.getServerAddress(slot).isEmpty();
}

// The reply as settings text; its "key0" as a number, fallback when absent.
int serverStatus(const UxZpw& reply, int fallback) {
    int status = fallback;
    reply.getInt(status, "key0");
    return status;
}

// The comma-separated numbers of the key into column of items (at most
// kStatisticsItems; a missing key or number leaves 0).
void readStatisticsColumn(const UxZpw& reply, const char* key, pf::ULONG items[][2], int column) {
    pf::ULONG values[UxAdvSystem::kStatisticsItems] = {};
    FCString list;
    if (reply.get(list, key)) list.splitULongs(values, UxAdvSystem::kStatisticsItems, ",", " \t");
    for (int i = 0; i < UxAdvSystem::kStatisticsItems; ++i) items[i][column] = values[i];
}

}  // namespace

void AdvSystemHost::appendClientId(FCString& out, const char* prefix) const {
    out.append(prefix);
    out.append(clientId_.getText());
}

void AdvSystemHost::setRegisterClient(bool on) {
    const int value = context_.system.sreg(UxAdvSystem::kRegDisplay);
    context_.system.sreg(UxAdvSystem::kRegDisplay,
                         on ? (value | UxAdvSystem::kClientRegistered) : (value & ~UxAdvSystem::kClientRegistered));
}

void AdvSystemHost::setServerAddress(int slot, const char* address) {
    if (slot < 0 || slot >= UxAdvSystem::kServerAddresses) return;
    serverAddresses_[slot] = address != nullptr ? address : "";
}

const FCString& AdvSystemHost::getServerAddress(int slot) const {
    static const FCString none;
    return slot >= 0 && slot < UxAdvSystem::kServerAddresses ? serverAddresses_[slot] : none;
}

bool AdvSystemHost::callServerApi(FCString& out, const char* address, const std::vector<AdvServices::FormField>& body) {
    if (address == nullptr || *address == '\0') return false;
    AdvServices::FormPost post;
    post.address = address;
    post.accept = kServerAccept;
    post.userAgent = kServerUserAgent;
    post.readSize = kServerReadSize;
    post.fields = body;
    std::string reply;
    if (!AdvServices::postForm(post, reply)) return false;
    out = reply.c_str();
    return true;
}

int AdvSystemHost::registerClient(const char* address) {
    if (address == nullptr || *address == '\0') return UxAdvSystem::kRegisterFailed;
    if (context_.system.isRegisterClient()) return UxAdvSystem::kRegisterAlready;
    if (!isValidClientId()) return UxAdvSystem::kRegisterNoClientId;
    if (!context_.system.isEnabledConnectToServer()) return UxAdvSystem::kRegisterNotPermitted;
    FCString text;
    if (!callServerApi(text, address, {{"token", std::to_string(kTokenRegister)}, {"guid", clientId_.getText()}}))
        return UxAdvSystem::kRegisterFailed;
    UxZpw reply;
    reply.parse(text, false);
    if (serverStatus(reply, -1) != 0) return UxAdvSystem::kRegisterRefused;
    setRegisterClient(true);
    return UxAdvSystem::kRegisterDone;
}

bool AdvSystemHost::getSelectStatistics(int question, pf::ULONG items[kStatisticsItems][2]) {
    if (!statisticsServerReady(context_.system, UxAdvSystem::kStatisticsAddress)) return false;
    FCString text;
    const bool answered = callServerApi(text, serverAddresses_[UxAdvSystem::kStatisticsAddress].getText(),
                                        {{"token", std::to_string(kTokenStatistics)},
                                         {"qid", std::to_string(question)},
                                         {"user", clientId_.getText()}});
    if (!answered) return false;
    UxZpw reply;
    reply.parse(text, false);
    if (!reply.contains("key0")) return false;
    readStatisticsColumn(reply, "key1", items, 0);
    readStatisticsColumn(reply, "key2", items, 1);
    return true;
}

bool AdvSystemHost::setSelectStatistics(int question, int answer) {
    if (!statisticsServerReady(context_.system, UxAdvSystem::kAnswerAddress)) return false;
    int code = answer;
    if (answer == kAnswerSkipped)
        code = 0;
    else if (answer == 0)
        code = kAnswerNone;
    else if (answer < 0)
        return false;
    if (context_.system.sreg(context_.system.sreg(UxAdvSystem::kRegLocalBase) + question) == 0)
        code += kAnswerFirstTime;
    FCString text;
    const bool answered = callServerApi(text, serverAddresses_[UxAdvSystem::kAnswerAddress].getText(),
                                        {{"token", std::to_string(kTokenAnswer)},
                                         {"qid", std::to_string(question)},
                                         {"aid", std::to_string(code)},
                                         {"user", clientId_.getText()}});
    if (!answered) return false;
    UxZpw reply;
    reply.parse(text, false);
    return reply.contains("key0") && serverStatus(reply, -1) == 0;
}

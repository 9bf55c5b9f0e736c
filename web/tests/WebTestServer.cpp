#include "web/tests/WebTestServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace web::test {

namespace {

constexpr char kServerScript[] = R"PY(
import http.server, os, ssl, sys, time

root = sys.argv[1]
tls = len(sys.argv) > 2

def keep(name, data):
    with open(os.path.join(root, name + '.tmp'), 'wb') as f:
        f.write(data)
    os.replace(os.path.join(root, name + '.tmp'), os.path.join(root, name))

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *args):
        pass
    def do_GET(self):
        self.serve()
    def do_POST(self):
        self.serve()
    def serve(self):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length) if length > 0 else b''
        n = len([f for f in os.listdir(root) if f.endswith('.head')])
        keep('req%d.body' % n, body)
        keep('req%d.head' % n, (self.requestline + '\n' + str(self.headers)).encode('latin-1'))
        if self.path == '/silent':
            time.sleep(60)
            return
        status, headers, data = 200, {}, b''
        if self.path.startswith('/stream/'):
            self.send_response(200)
            self.send_header('Connection', 'close')
            self.end_headers()
            self.close_connection = True
            left = int(self.path[8:])
            while left > 0:
                self.wfile.write(b'a' * min(left, 4096))
                left -= 4096
            return
        if self.path.startswith('/size/'):
            data = b'a' * int(self.path[6:])
        elif self.path.startswith('/status/'):
            status = int(self.path[8:])
        elif self.path.startswith('/redirect/'):
            status, headers = 302, {'Location': self.path[10:]}
        else:
            with open(os.path.join(root, 'reply'), 'rb') as f:
                data = f.read()
        self.send_response(status)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)

server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
if tls:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(root, 'cert.pem'), os.path.join(root, 'key.pem'))
    server.socket = context.wrap_socket(server.socket, server_side=True)
keep('port', str(server.server_address[1]).encode())
server.serve_forever()
)PY";

std::string webReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void webWriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

WebTestServer::WebTestServer(bool tls) : tls_(tls) {
    char pattern[] = "/tmp/vantrel-web-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        error_ = "no temporary folder";
        return;
    }
    folder_ = pattern;
    webWriteFile(folder_ + "/server.py", kServerScript);
    webWriteFile(folder_ + "/reply", "");
    if (tls) {
        const std::string make =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
            folder_ + "/key.pem -out " + folder_ + "/cert.pem >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) {
            error_ = "openssl could not make the certificate";
            return;
        }
    }
    const std::string script = folder_ + "/server.py";
    std::string python = "python3";
    std::vector<char*> argv{python.data(), const_cast<char*>(script.c_str()), folder_.data()};
    std::string tlsWord = "tls";
    if (tls) argv.push_back(tlsWord.data());
    argv.push_back(nullptr);
    // The server's own complaints (a client that hung up) go to a file.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    const std::string log = folder_ + "/server.log";
    ::posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = ::posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        error_ = "python3 did not start";
        return;
    }
    // Bounded for a loaded machine: python's start and, with tls, loading
    // the certificate.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string port = webReadFile(folder_ + "/port");
        if (!port.empty()) {
            port_ = std::atoi(port.c_str());
            return;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "the server ended at its start";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "the server gave no port within 20 s";
}

WebTestServer::~WebTestServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string WebTestServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void WebTestServer::setReply(const std::string& text) { webWriteFile(folder_ + "/reply", text); }

int WebTestServer::requestCount() const {
    int n = 0;
    while (std::filesystem::exists(folder_ + "/req" + std::to_string(n) + ".head")) ++n;
    return n;
}

void WebTestServer::forgetRequests() {
    for (int n = requestCount() - 1; n >= 0; --n) {
        std::filesystem::remove(folder_ + "/req" + std::to_string(n) + ".body");
        std::filesystem::remove(folder_ + "/req" + std::to_string(n) + ".head");
    }
}

std::string WebTestServer::requestHead(int n) const {
    return webReadFile(folder_ + "/req" + std::to_string(n) + ".head");
}

std::string WebTestServer::requestBody(int n) const {
    return webReadFile(folder_ + "/req" + std::to_string(n) + ".body");
}

std::string webHeader(const std::string& head, const std::string& name) {
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::istringstream lines(head);
    std::string line;
    const std::string wanted = lower(name) + ":";
    while (std::getline(lines, line)) {
        if (lower(line.substr(0, wanted.size())) != wanted) continue;
        std::string value = line.substr(wanted.size());
        while (!value.empty() && (value.front() == ' ')) value.erase(value.begin());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        return value;
    }
    return {};
}

}  // namespace web::test

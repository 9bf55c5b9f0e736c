/*
 * Runs a python3 HTTP or HTTPS server as a child process and lets a test read back what reached
 * it. The two sides share one temporary folder: the constructor writes the script and an empty
 * reply, the server answers with a port file once it listens, and each request leaves numbered
 * files that the accessors read. A test sets the reply first, makes its request and then looks at
 * the files. A pipe held by the test process ends the server with it, and the destructor removes
 * the folder. Two free helpers run a shell command and pick a header out of a kept request.
 */
#include "web/tests/WebTestServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/testing/CommandOutput.h"

// Handed to the spawn call below, so that the server runs with the test's own environment.
extern char** environ;

namespace web::test {

namespace {

// The path chooses the behaviour, and a path not listed answers with the reply file. Requests are
// numbered by counting the .head files under a lock. The body is stored before the head, so a
// request that counts has its body, and each file is written under a .tmp name and then renamed,
// so no reader sees half of one. /stall/ and /short/ promise more than they send: /short/10
// declares 1020 bytes, sends 10 and closes, while /stall/ keeps the connection open until the
// client leaves.
constexpr char kServerScript[] = R"PY(
import base64, email.utils, hashlib, hmac, http.server, os, socket, ssl, sys, threading, urllib.parse

def setting(name):
    try:
        with open(os.path.join(root, name), 'rb') as f:
            return f.read().decode('utf-8')
    except OSError:
        return ''

def oauth_quote(text):
    return urllib.parse.quote(text, safe='-._~')

# Recomputes an OAuth 1.0 HMAC-SHA1 signature by RFC 5849 from what came:
# the query, a form body and the Authorization header's parameters.
def oauth_check(method, url, query, form, header, token_secret):
    params = urllib.parse.parse_qsl(query, keep_blank_values=True)
    params += urllib.parse.parse_qsl(form, keep_blank_values=True)
    if header.startswith('OAuth '):
        for item in header[6:].split(','):
            name, _, value = item.strip().partition('=')
            params.append((urllib.parse.unquote(name), urllib.parse.unquote(value.strip('"'))))
    given = [v for k, v in params if k == 'oauth_signature']
    pairs = sorted((oauth_quote(k), oauth_quote(v)) for k, v in params if k != 'oauth_signature')
    text = '&'.join(k + '=' + v for k, v in pairs)
    base = method + '&' + oauth_quote(url) + '&' + oauth_quote(text)
    key = oauth_quote(setting('consumer_secret')) + '&' + oauth_quote(token_secret)
    digest = base64.b64encode(hmac.new(key.encode(), base.encode(), hashlib.sha1).digest()).decode()
    return len(given) == 1 and hmac.compare_digest(given[0], digest), dict(params)

root = sys.argv[1]
tls = len(sys.argv) > 2

# Only the test program holds the other end of standard input: when it
# ends, however it ends, the read comes to the end and the server ends too.
def end_with_the_test():
    try:
        while sys.stdin.buffer.read(4096):
            pass
    finally:
        os._exit(0)

threading.Thread(target=end_with_the_test, daemon=True).start()

keep_lock = threading.Lock()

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
    def do_HEAD(self):
        self.serve()
    def head(self, status, length, extra={}):
        self.send_response(status)
        for k, v in extra.items():
            self.send_header(k, v)
        if length is not None:
            self.send_header('Content-Length', str(length))
        self.end_headers()
    def wait_for_close(self):
        # Stalls until the client gives up and closes its end.
        try:
            while self.rfile.read(1):
                pass
        except OSError:
            pass
    def serve(self):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length) if length > 0 else b''
        request = (self.requestline + '\n' + str(self.headers)).encode('latin-1')
        # Requests that come together are numbered one after the other.
        with keep_lock:
            n = len([f for f in os.listdir(root) if f.endswith('.head')])
            keep('req%d.body' % n, body)
            keep('req%d.head' % n, request)
        path = self.path
        if path == '/silent':
            self.wait_for_close()
            return
        if path.startswith('/stream/'):
            self.send_response(200)
            self.send_header('Connection', 'close')
            self.end_headers()
            self.close_connection = True
            left = int(path[8:])
            while left > 0:
                self.wfile.write(b'a' * min(left, 4096))
                left -= 4096
            return
        if path.startswith('/stall/') or path.startswith('/short/'):
            sent = int(path[7:])
            self.head(200, 2 * sent + 1000)
            self.wfile.write(b's' * sent)
            self.wfile.flush()
            if path.startswith('/stall/'):
                self.wait_for_close()
            self.close_connection = True
            return
        if path.startswith('/trickle'):
            with open(os.path.join(root, 'reply'), 'rb') as f:
                data = f.read()
            self.head(200, len(data))
            self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            for i in range(len(data)):
                self.wfile.write(data[i:i + 1])
                self.wfile.flush()
            return
        if path.startswith('/bytes/'):
            left = int(path[7:])
            self.head(200, left)
            block = bytes(range(256)) * 4096
            while left > 0 and self.command != 'HEAD':
                self.wfile.write(block[:min(left, len(block))])
                left -= len(block)
            return
        status, headers, data = 200, {}, b''
        if path.startswith('/oauth/') or path.startswith('/signed/') or path.startswith('/api/') or \
                path.startswith('/1.1/account/'):
            base, _, query = path.partition('?')
            url = 'http://127.0.0.1:%d%s' % (self.server.server_address[1], base)
            form = body.decode('latin-1') if 'urlencoded' in (self.headers.get('Content-Type') or '') else ''
            token_secret = '' if path.startswith('/oauth/') else setting('token_secret')
            good, params = oauth_check(self.command, url, query, form,
                                       self.headers.get('Authorization') or '', token_secret)
            keep('req%d.sig' % n, b'good' if good else b'bad')
            user, _, password = setting('account').partition('\n')
            if not good:
                status, data = 401, b'Failed to validate oauth signature and token'
            elif path.startswith('/api/'):
                with open(os.path.join(root, 'reply'), 'rb') as f:
                    data = f.read()
            elif path.startswith('/1.1/account/'):
                data = b'{"screen_name": "' + user.encode() + b'"}'
            elif path.startswith('/signed/'):
                data = b'signed ' + params.get('oauth_token', '').encode()
            elif params.get('x_auth_username') != user or params.get('x_auth_password') != password:
                status = 401
                data = ('Invalid user name or password: ' + params.get('x_auth_password', '')).encode()
            else:
                data = setting('token_reply').encode()
        elif path == '/resload':
            # A resource update query: exactly the four fields, in order.
            fields = urllib.parse.parse_qsl(body.decode('latin-1'), keep_blank_values=True)
            names = [k for k, v in fields]
            values = dict(fields)
            good = (names == ['token', 'aid', 'rid', 'user'] and values['token'] == '1' and
                    values['aid'].lstrip('-').isdigit() and values['rid'].lstrip('-').isdigit() and
                    values['user'] == setting('client_id') and values['user'] != '')
            if good:
                data = setting('resload_reply').encode('latin-1')
            else:
                status, data = 400, b'bad fields'
        elif path.startswith('/files/'):
            name = path[7:]
            try:
                if '/' in name or name.startswith('.'):
                    raise OSError
                with open(os.path.join(root, 'files', name), 'rb') as f:
                    data = f.read()
            except OSError:
                status = 404
        elif path.startswith('/size/'):
            data = b'a' * int(path[6:])
        elif path.startswith('/status/'):
            code, _, text = path[8:].partition('/')
            status, data = int(code), text.encode('latin-1')
        elif path.startswith('/redirect/'):
            status, headers = 302, {'Location': path[10:]}
        elif path.startswith('/echo'):
            data = request + b'\n' + body
        elif path.startswith('/modified/'):
            stamp, _, size = path[10:].split('?')[0].partition('/')
            headers = {'Last-Modified': email.utils.formatdate(int(stamp), usegmt=True)}
            data = b'm' * int(size)
        else:
            with open(os.path.join(root, 'reply'), 'rb') as f:
                data = f.read()
        self.head(status, len(data), headers)
        if self.command != 'HEAD':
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

// A missing file reads as an empty text. The wait for the port and the request accessors rely on
// this instead of checking for the file first.
std::string webReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the text is in the file when this
// returns. Binary mode keeps "\r\n" as given. The file is rewritten in place, so write it between
// requests and not during one.
void webWriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// Every early return leaves its reason in error_ and an object that the destructor can still clear
// up, because pid_, lifeline_ and folder_ tell how far the start came.
WebTestServer::WebTestServer(bool tls) : tls_(tls) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vantrel-web-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        error_ = "no temporary folder";
        return;
    }
    // Set only once the folder exists: an empty folder_ tells the destructor and the setters that
    // there is nothing to remove or write to.
    folder_ = pattern;
    webWriteFile(folder_ + "/server.py", kServerScript);
    // The server opens this file for any path it does not know, so it must exist before the first
    // request. Until setReply is called, such a request gets an empty 200.
    webWriteFile(folder_ + "/reply", "");
    if (tls) {
        // A throw-away authority of the run, and the server's certificate
        // for 127.0.0.1 signed by it.
        const std::string in = " >/dev/null 2>&1 && cd " + folder_ + " && ";
        // Three openssl steps joined by &&, so one failure fails the whole chain: a self-signed
        // authority, the server's key with its request, and the certificate signed by that
        // authority. The address goes into subjectAltName because clients match an IP address
        // there and not in the common name. -nodes leaves the keys without a passphrase, which
        // python would otherwise have to ask for.
        const std::string make =
            "cd " + folder_ +
            " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
            " -subj /CN=Vantrel-test-CA -keyout ca-key.pem -out ca.pem" + in +
            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1"
            " -keyout key.pem -out cert.csr" + in +
            "printf 'subjectAltName=IP:127.0.0.1\\n' > cert.ext && openssl x509 -req -in cert.csr -CA ca.pem"
            " -CAkey ca-key.pem -CAcreateserial -days 1 -extfile cert.ext -out cert.pem >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) {
            error_ = "openssl could not make the certificates";
            return;
        }
    }
    const std::string script = folder_ + "/server.py";
    std::string python = platform::testing::python3Program();
    // The array only points into python, script, folder_ and tlsWord, so these must live until the
    // spawn call has returned; tlsWord stands outside the if for that reason. The script finds the
    // folder in sys.argv[1] and takes any further argument as the wish for TLS.
    std::vector<char*> argv{python.data(), const_cast<char*>(script.c_str()), folder_.data()};
    std::string tlsWord = "tls";
    if (tls) argv.push_back(tlsWord.data());
    // The spawn call finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    // The server reads its standard input from a pipe whose other end only
    // this process holds (closed on exec, so no other child keeps it), and
    // ends when that end closes. Its output and its own complaints (a
    // client that hung up) go to a file, and it inherits no other
    // descriptor: whatever holds this program's output waits for this
    // program only.
    int lifeline[2] = {-1, -1};
    // lifeline[0] is the end to read and lifeline[1] the end to write. Close-on-exec does not cut
    // off the server, because the adddup2 below gives it a copy as descriptor 0, and a copy does
    // not carry that flag.
    if (::pipe2(lifeline, O_CLOEXEC) != 0) {
        error_ = "no pipe for the server";
        return;
    }
    // Kept in the member at once, so the destructor closes it even when the spawn below fails.
    lifeline_ = lifeline[1];
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // The file actions run in the child in the order they are added. Descriptor 1 has to be the
    // log before 2 is copied from it, and closing everything from 3 up comes last, when the pipe's
    // end has already been copied to 0.
    const std::string log = folder_ + "/server.log";
    ::posix_spawn_file_actions_adddup2(&actions, lifeline[0], 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // posix_spawnp looks the program up on the PATH and returns the error number itself, with 0
    // for success, instead of setting errno.
    const int spawned = ::posix_spawnp(&pid_, python.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(lifeline[0]);
    if (spawned != 0) {
        // After a failed spawn the value of pid_ is unspecified, and the destructor would
        // otherwise send its signal to that number.
        pid_ = -1;
        error_ = "python3 did not start";
        return;
    }
    // Waits for the port or the server's end, however long python's start
    // (and, with tls, loading the certificate) takes on a loaded machine: a
    // server that neither comes up nor ends is ended by the test's time-out.
    for (;;) {
        // The script writes the port as its last step before serving, when the socket is already
        // listening and a certificate is loaded. The file appears by a rename, so a text that is
        // not empty is the whole number.
        const std::string port = webReadFile(folder_ + "/port");
        if (!port.empty()) {
            port_ = std::atoi(port.c_str());
            return;
        }
        int status = 0;
        // WNOHANG only looks and does not wait. When the server has ended, this call also collects
        // it, so pid_ is reset: the system may give the number to another process, which the
        // destructor must not kill.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "the server ended at its start";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Closing the pipe already lets the server end by itself, and the kill makes sure of it without
// waiting for python. The process is collected before the folder goes, so nothing writes into the
// folder while it is being removed.
WebTestServer::~WebTestServer() {
    if (lifeline_ >= 0) ::close(lifeline_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // The overload with an error code is used so that a file that cannot be removed does not throw
    // out of a destructor.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string WebTestServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

// Without a folder (no server) there is nowhere to write.
void WebTestServer::setReply(const std::string& text) {
    // The server opens the file anew for each request that is answered from it, so a new text
    // holds from the next request on.
    if (!folder_.empty()) webWriteFile(folder_ + "/reply", text);
}

// Meant for the files the script looks up by name, such as client_id or resload_reply. The script
// takes a setting whose file is missing as an empty text.
void WebTestServer::setFile(const std::string& name, const std::string& text) {
    if (!folder_.empty()) webWriteFile(folder_ + "/" + name, text);
}

int WebTestServer::requestCount() const {
    // Counts up to the first missing number. This is right only while the numbers have no gap,
    // which the server's numbering and the order of removal in forgetRequests keep.
    int n = 0;
    while (std::filesystem::exists(folder_ + "/req" + std::to_string(n) + ".head")) ++n;
    return n;
}

void WebTestServer::forgetRequests() {
    // Goes from the highest number down, so the requests still left are always 0 to n - 1 without
    // a gap. The .head goes last for each number because the counting on both sides rests on it.
    // Most requests have no .sig, and removing a missing file is no error. The next request is
    // number 0 again, so no request may be under way here.
    for (int n = requestCount() - 1; n >= 0; --n) {
        std::filesystem::remove(folder_ + "/req" + std::to_string(n) + ".sig");
        std::filesystem::remove(folder_ + "/req" + std::to_string(n) + ".body");
        std::filesystem::remove(folder_ + "/req" + std::to_string(n) + ".head");
    }
}

// The first line is the request line, such as "POST /answer HTTP/1.1", and the headers follow. A
// number that was not reached gives an empty text.
std::string WebTestServer::requestHead(int n) const {
    return webReadFile(folder_ + "/req" + std::to_string(n) + ".head");
}

bool WebTestServer::requestSigned(int n) const {
    // Only the paths that check an OAuth signature leave a .sig file, so this is false for any
    // other request. The file is written before the answer is sent, so it is there once the client
    // has its reply.
    return webReadFile(folder_ + "/req" + std::to_string(n) + ".sig") == "good";
}

// The bytes are kept as they came, with nothing unescaped, so a test can compare the escaped form
// text exactly.
std::string WebTestServer::requestBody(int n) const {
    return webReadFile(folder_ + "/req" + std::to_string(n) + ".body");
}

// Only the standard output is collected, and the exit status is not passed on. A command that
// fails gives whatever it printed before, often nothing, so callers compare the text.
std::string webCommandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof(block), pipe)) > 0) output.append(block, got);
    ::pclose(pipe);
    return output;
}

// Takes the first header of that name, in any mix of upper and lower case, without the spaces
// around its value. A missing header and an empty one both give an empty text.
std::string webHeader(const std::string& head, const std::string& name) {
    auto lower = [](std::string text) {
        // tolower is undefined for negative values, and a plain char above 127 can be negative,
        // hence the cast.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::istringstream lines(head);
    std::string line;
    // The colon belongs to the comparison, so that "Accept" does not match a line such as
    // "Accept-Encoding: gzip".
    const std::string wanted = lower(name) + ":";
    while (std::getline(lines, line)) {
        if (lower(line.substr(0, wanted.size())) != wanted) continue;
        // getline splits at the line feed only, so a carriage return may still be at the end of
        // the value and is cut off together with the spaces.
        std::string value = line.substr(wanted.size());
        while (!value.empty() && (value.front() == ' ')) value.erase(value.begin());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        return value;
    }
    return {};
}

}  // namespace web::test

// The shipped reverse-proxy configuration on loopback: nginx with a throwaway certificate
// in front of two vorlane-server processes on one PostgreSQL, and the game's own client
// registering a hero, asking for opponents and reading the ranking through https.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/TekiTouroku.h"
#include "game/afterlife/TengokuCanvas.h"
#include "tests/backend/StorageFixture.h"
#include "tests/online/OnlineFixture.h"
#include "tests/server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using online::PumpUntil;
using online::Settle;

// posix_spawn does not search PATH, so nginx needs its full path here; SetUp skips the tests when
// either program is absent.
constexpr const char* kNginx = "/usr/sbin/nginx";
constexpr const char* kOpenssl = "/usr/bin/openssl";

bool Run(const std::string& cmd) {
    // True only when the shell reports exit status 0; the output is thrown away, so a failure
    // shows up only as false.
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

// Binding to port 0 (sin_port stays zero from the initialiser) lets the kernel pick an unused
// loopback port, and getsockname reads back which one. The socket is closed before returning, so
// the port is not reserved for the caller.
unsigned short FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// A readiness probe: the connection is closed at once and no bytes are sent, so it says only that
// something listens on the port, not that it speaks TLS.
bool Accepts(unsigned short port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// A certificate authority and a certificate for 127.0.0.1 signed by it.
bool MakeCertificates(const fs::path& dir) {
    const std::string d = dir.string();
    // The temporary stream is destroyed at the end of this statement, which flushes the file
    // before openssl reads it. The client connects by IP address, so the certificate needs an IP
    // entry among its alternative names.
    std::ofstream(dir / "ext.cnf") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    // Used for both keys. -nodes leaves them unencrypted, so neither openssl nor nginx asks for a
    // passphrase. The elliptic-curve key is also what lets the ECDHE-ECDSA suites in the last test
    // be negotiated.
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2";
    // Three steps, each needing the files of the one before: the self-signed authority, the
    // server's key and signing request, then the authority's signature on that request. The &&
    // chain stops at the first failure.
    return Run(std::string(kOpenssl) + " req -x509" + ec + " -subj /CN=vorlane-test-ca -keyout " + d +
               "/ca.key -out " + d + "/ca.pem -addext basicConstraints=critical,CA:TRUE" +
               " -addext keyUsage=critical,keyCertSign") &&
           Run(std::string(kOpenssl) + " req" + ec + " -subj /CN=127.0.0.1 -keyout " + d +
               "/server.key -out " + d + "/server.csr") &&
           Run(std::string(kOpenssl) + " x509 -req -days 2 -in " + d + "/server.csr -CA " + d +
               "/ca.pem -CAkey " + d + "/ca.key -CAcreateserial -out " + d + "/server.pem -extfile " + d +
               "/ext.cnf");
}

// The shipped site with this run's addresses, certificate and log files.
std::string SiteFor(const fs::path& dir, unsigned short listen,
                    const std::vector<unsigned short>& upstreams) {
    // The shipped file is edited by pattern, and regex_replace returns the text unchanged when
    // nothing matches. A rewording of these directives in the shipped file therefore needs the
    // same change in the patterns below.
    std::ifstream in(fs::path(VORLANE_SOURCE_DIR) / "deploy/nginx/vorlane.conf");
    std::stringstream text;
    text << in.rdbuf();
    std::string site = text.str();
    std::string servers;
    for (unsigned short p : upstreams)
        servers += "    server 127.0.0.1:" + std::to_string(p) + " max_fails=3 fail_timeout=10s;\n";
    // The outer group with + takes a run of adjacent server lines as one match, so the new list
    // goes in once for the run. With a single-line pattern, two shipped lines and two upstreams
    // would give four servers.
    site = std::regex_replace(site, std::regex(R"(( *server 127\.0\.0\.1:808[0-9][^\n]*\n)+)"), servers);
    site = std::regex_replace(site, std::regex(R"(listen 443 ssl)"),
                              "listen 127.0.0.1:" + std::to_string(listen) + " ssl");
    // The IPv6 listeners go, whole lines at a time; the patterns around this one move the other
    // listeners to 127.0.0.1.
    site = std::regex_replace(site, std::regex(R"( *listen \[::\][^\n]*\n)"), "");
    // Port 80 usually needs privileges and may be in use, so the plain HTTP listener gets a free
    // port of its own.
    site = std::regex_replace(site, std::regex(R"(listen 80;)"),
                              "listen 127.0.0.1:" + std::to_string(FreePort()) + ";");
    site = std::regex_replace(site, std::regex(R"(/etc/ssl/vorlane/fullchain\.pem)"),
                              (dir / "server.pem").string());
    site = std::regex_replace(site, std::regex(R"(/etc/ssl/vorlane/privkey\.pem)"),
                              (dir / "server.key").string());
    // The access log names the process that answered each request.
    site = std::regex_replace(site, std::regex(R"(access_log /var/log/nginx/vorlane\.access\.log;)"),
                              "access_log " + (dir / "access.log").string() + " upstreams;");
    // This general replacement has to follow the access_log one, whose pattern contains the same
    // directory. Run first, it would rewrite that line, and the upstreams format would never be
    // applied.
    site = std::regex_replace(site, std::regex(R"(/var/log/nginx/)"), dir.string() + "/");
    return site;
}

// Owns one nginx master process: the constructor writes the configuration, starts it and waits
// until the port accepts; the destructor stops and reaps it.
class Nginx {
public:
    Nginx(const fs::path& dir, const std::string& site, unsigned short port) {
        std::ofstream(dir / "vorlane.conf") << site;
        std::ofstream conf(dir / "nginx.conf");
        if (geteuid() == 0) conf << "user root;\n";  // the workers write their temporary files here
        // With the daemon off, the master stays the very process that was spawned, so pid_ can be
        // signalled and waited for. The upstreams log format is defined ahead of the include
        // because the site's access_log refers to it by name.
        conf << "daemon off;\nworker_processes 1;\npid " << (dir / "nginx.pid").string() << ";\nerror_log "
             << (dir / "error.log").string() << ";\nevents { worker_connections 128; }\nhttp {\n"
             << "  client_body_temp_path " << (dir / "body").string() << ";\n  proxy_temp_path "
             << (dir / "proxy").string() << ";\n  fastcgi_temp_path " << (dir / "fastcgi").string()
             << ";\n  uwsgi_temp_path " << (dir / "uwsgi").string() << ";\n  scgi_temp_path "
             << (dir / "scgi").string() << ";\n  log_format upstreams '$upstream_addr $status';\n  include "
             << (dir / "vorlane.conf").string() << ";\n}\n";
        // The stream buffers its text, so it must be closed before nginx is started and reads the
        // file.
        conf.close();
        std::vector<std::string> args = {kNginx, "-p", dir.string(), "-c", (dir / "nginx.conf").string()};
        std::vector<char*> argv;
        // These pointers refer to the strings in args, which must therefore stay unchanged until
        // posix_spawn has returned; the null pointer ends the list.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 2, (dir / "stderr.log").c_str(), O_WRONLY | O_CREAT, 0600);
        // A pid of -1 marks a failed start: the wait loop is skipped, Ready() is false and the
        // destructor has nothing to stop.
        if (posix_spawn(&pid_, kNginx, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pid_ > 0 && !Accepts(port) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ready_ = pid_ > 0 && Accepts(port);
    }
    ~Nginx() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);  // fast shutdown of the master and its worker
        int status = 0;
        // Waiting here means the master has exited before TearDown goes on to stop the servers and
        // delete the directory.
        waitpid(pid_, &status, 0);
    }
    bool Ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Builds the whole chain for each test: certificates, a scratch database, two servers sharing it,
// and nginx in front of both. The servers come before nginx because their ports go into its
// configuration.
class DeployTls : public online::CleanRun {
protected:
    void SetUp() override {
        online::CleanRun::SetUp();
        const char* pg = std::getenv("VORLANE_TEST_PG");
        if (!pg || !*pg) GTEST_SKIP() << "VORLANE_TEST_PG is not set";
        if (!fs::exists(kNginx) || !fs::exists(kOpenssl)) GTEST_SKIP() << "nginx or openssl is not installed";
        dir_ = fs::temp_directory_path() / testdb::UniqueName("vorlane_tls_");
        fs::create_directories(dir_);
        ASSERT_TRUE(MakeCertificates(dir_));
        db_ = std::make_unique<testdb::Scratch>("postgresql");
        ASSERT_TRUE(db_->Available());
        // Behind the proxy every request comes from its address.
        const std::vector<std::string> args = {"--rate-address", "0", "--rate-installation", "0"};
        a_ = std::make_unique<testsrv::ServerProcess>(db_->Url(), args);
        b_ = std::make_unique<testsrv::ServerProcess>(db_->Url(), args);
        port_ = FreePort();
        nginx_ = std::make_unique<Nginx>(dir_, SiteFor(dir_, port_, {a_->Port(), b_->Port()}), port_);
        ASSERT_TRUE(nginx_->Ready()) << "nginx did not start; see " << dir_;
        MasterRowCounts::s_override = online::Rows();
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, so each pointer may still be null
        // and dir_ empty. The chain is taken down from the front: the proxy, the servers behind
        // it, then their database, and last the directory holding nginx's files.
        online::CleanRun::TearDown();
        MbaasManager::SetConnectionOptions({});
        nginx_.reset();
        a_.reset();
        b_.reset();
        db_.reset();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_); }

    fs::path dir_;
    std::unique_ptr<testdb::Scratch> db_;
    std::unique_ptr<testsrv::ServerProcess> a_, b_;
    std::unique_ptr<Nginx> nginx_;
    unsigned short port_ = 0;
};

TEST_F(DeployTls, RegistrationOpponentsAndRankingThroughHttps) {
    MbaasManager::SetConnectionOptions({(dir_ / "ca.pem").string(), false});
    MbaasManager::Install(Url());

    // The hero of this save, as the registration panel sends it.
    SaveData& save = SaveData::Instance();
    save.heroSaveData.saveLevel = 1000;
    save.heroSaveData.girlNumber = 1;
    save.moneyData.gold = 12345;
    save.playerSaveData.userId = "tlsplayer001";
    save.playerSaveData.heroName = "勇者";
    save.playerSaveData.maxLevel = 1000;
    // Built from the save, so the fields above must be filled in first; the hero name expected
    // from the server further down was set only there.
    TourokuHeroData hero = TekiTouroku::MakeTourokuData();
    hero.serihu = "决一胜负！";
    // Two layers: the outer optional is empty until the callback has run, and the inner one then
    // holds an error or nothing. Success is therefore an outer value with an empty inside.
    std::optional<BackendError> registered;
    MbaasManager::SendHeroData(hero, [&](BackendError e) { registered = e; });
    ASSERT_TRUE(PumpUntil([&] { return registered.has_value(); }));
    ASSERT_FALSE(registered->has_value()) << **registered;

    MbaasManager::GetHeroDataList(1000);
    // 0 means no answer yet, 1 a received list and -1 a failure, so the wait ends either way and
    // the next line tells them apart.
    ASSERT_TRUE(PumpUntil([] { return TengokuCanvas::isGotDataBoolInt != 0; }));
    ASSERT_EQ(TengokuCanvas::isGotDataBoolInt, 1);
    ASSERT_EQ(TengokuCanvas::dList->size(), 1u);
    EXPECT_EQ(TengokuCanvas::dList->front().heroName, "勇者");
    EXPECT_EQ(TengokuCanvas::dList->front().serihu, "决一胜负！");

    MbaasManager::SendRankingData(hero);
    // No callback is passed to the ranking send, so there is no result to wait on before the
    // ranking is read back.
    Settle();
    MbaasManager::GetRankingData();
    ASSERT_TRUE(PumpUntil([] { return MbaasManager::s_rankingList.get().has_value(); }));
    ASSERT_EQ(MbaasManager::s_rankingList->size(), 1u);
    EXPECT_EQ(MbaasManager::s_rankingList->front().userId, "tlsplayer001");
    EXPECT_EQ(MbaasManager::s_rankingList->front().level, 1000);

    // Both processes answered requests.
    std::ifstream log(dir_ / "access.log");
    std::stringstream text;
    text << log.rdbuf();
    // Each log line is the upstream address, a space and the status. The space in the search keeps
    // port 4000 from matching an entry for 40001.
    for (unsigned short p : {a_->Port(), b_->Port()})
        EXPECT_NE(text.str().find("127.0.0.1:" + std::to_string(p) + " "), std::string::npos) << text.str();
}

TEST_F(DeployTls, TheCertificateIsVerifiedByDefault) {
    // Without the test authority the certificate is not trusted, and nothing is sent.
    std::string log;
    Log::SetCapture([&](Log::Level, std::string_view m) { log += std::string(m) + "\n"; });
    MbaasManager::Install(Url());
    MbaasManager::GetHeroDataList(1000);
    ASSERT_TRUE(PumpUntil([] { return TengokuCanvas::isGotDataBoolInt != 0; }));
    Log::SetCapture({});
    EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, -1);
    EXPECT_NE(log.find("certificate"), std::string::npos) << log;

    // The authority named in the settings instead of on the command line.
    SettingsStore::Current().SetString(MbaasManager::kCaFileKey, (dir_ / "ca.pem").string());
    MbaasManager::Install(Url());
    // The flag still holds -1 from the refused attempt; without this reset the wait below would
    // end at once on the old result.
    TengokuCanvas::isGotDataBoolInt = 0;
    MbaasManager::GetHeroDataList(1000);
    ASSERT_TRUE(PumpUntil([] { return TengokuCanvas::isGotDataBoolInt != 0; }));
    EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, 1);
}

// What openssl's client prints for one request to the proxy with `options` (protocol and
// suite), the answer's headers included; empty when the handshake fails.
std::string TlsExchange(unsigned short port, const fs::path& ca, const std::string& options) {
    // The doubled backslashes reach the shell's printf as \r\n escapes, which it turns into real
    // line ends. "Connection: close" makes the proxy end the connection after its answer, so
    // s_client exits and the read loop below meets end of file.
    const std::string cmd =
        "printf 'GET /health HTTP/1.1\\r\\nHost: 127.0.0.1\\r\\nConnection: close\\r\\n\\r\\n' | " +
        std::string(kOpenssl) + " s_client -quiet -connect 127.0.0.1:" + std::to_string(port) + " -CAfile " +
        ca.string() + " " + options + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
}

// Each refusal is judged by the absence of "200 OK". The accepted TLS 1.2 exchange comes first and
// uses the same kind of key exchange and certificate, so the refusal after it turns on the cipher.
TEST_F(DeployTls, TheProxyHidesItsVersionAndSpeaksOnlyForwardSecretModernTls) {
    const fs::path ca = dir_ / "ca.pem";
    const std::string answer = TlsExchange(port_, ca, "-tls1_3");
    ASSERT_NE(answer.find("200 OK"), std::string::npos) << answer;
    EXPECT_NE(answer.find("Server: nginx\r\n"), std::string::npos) << answer;  // no version
    EXPECT_NE(TlsExchange(port_, ca, "-tls1_2 -cipher ECDHE-ECDSA-AES128-GCM-SHA256").find("200 OK"),
              std::string::npos);
    // Suites without an AEAD cipher and old protocols are refused.
    EXPECT_EQ(TlsExchange(port_, ca, "-tls1_2 -cipher ECDHE-ECDSA-AES128-SHA").find("200 OK"),
              std::string::npos);
    // SECLEVEL=0 lowers the client's own security level, which could otherwise rule out TLS 1.1
    // before the proxy is asked.
    EXPECT_EQ(TlsExchange(port_, ca, "-tls1_1 -cipher ALL@SECLEVEL=0").find("200 OK"), std::string::npos);
}

}  // namespace

// A bounded mutation fuzzer over the server's request handling: raw bytes go through the
// same HTTP parser settings and router as on the wire, against a real SQLite storage.
// Every input must give a well-formed JSON answer with a status the API uses, and only a
// 201 may add an object.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "backend/Credentials.h"
#include "backend/ObjectApi.h"
#include "backend/Storage.h"
#include "server/ApiRouter.h"
#include "tests/backend/StorageFixture.h"
#include "tests/server/ApiFixtures.h"
#include "tests/server/ServerProcess.h"

namespace http = boost::beast::http;

namespace {

// Builds one complete request as raw bytes. Content-Length is computed from the body, so an
// unmutated seed is always framed correctly: {"Level":5} gives 11, and a GET with no body gives 0.
// An empty token leaves out the Authorization line altogether.
std::string Request(const std::string& method, const std::string& target, const std::string& body,
                    const std::string& token) {
    std::string r = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.empty()) r += "Authorization: Bearer " + token + "\r\n";
    r += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return r;
}

const char* const kDictionary[] = {
    "{",
    "}",
    "[",
    "]",
    "\"",
    ":",
    ",",
    "%",
    "%25",
    "%7B",
    "+",
    "&",
    "=",
    "?",
    "/",
    "\r\n",
    "\\u0000",
    "\\ud800",
    "\"Level\"",
    "\"UserId\"",
    "\"$lt\"",
    "\"$gt\"",
    "\"$eq\"",
    "-Level",
    "limit=",
    "where=",
    "order=",
    "2147483648",
    "-2147483649",
    "1e308",
    "null",
    "true",
    "9999999999999999999999",
    "'; DROP TABLE hero_data; --",
    "\xff",
    "\xc2\x85",
    "Transfer-Encoding: chunked\r\n",
    "Content-Length: 99999999\r\n",
    "0\r\n\r\n",
    "\"HeroName\"",
    "\"Gold\"",
    "-Gold",
    "order=-Level",
    "limit=100",
    "Transfer-Encoding: gzip\r\n",
    "Transfer-Encoding: chunked, identity\r\n",
    "X-Forwarded-For: 203.0.113.9\r\n",
    "X-A: b\r\nX-A: b\r\nX-A: b\r\nX-A: b\r\n",
    "5\r\nabcde\r\n",
};

// All randomness comes from one seeded generator, so a build repeats its inputs in the same order.
// Adding a Pick call or a dictionary entry changes the inputs that follow.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : rng_(seed) {}
    // Works on its own copy, so the seeds stay intact. One to four rounds are applied, each to the
    // result of the one before; the result may be empty or equal to the input.
    std::string Mutate(std::string s) {
        int rounds = 1 + Pick(4);
        for (int i = 0; i < rounds; ++i) {
            // pos is at most size - 1, so inserted bytes go before an existing byte, never after
            // the last one. For an empty string pos is 0, which insert accepts; the cases that
            // need an existing byte check for empty themselves.
            std::size_t pos = s.empty() ? 0 : static_cast<std::size_t>(Pick(static_cast<int>(s.size())));
            switch (Pick(5)) {
                case 0:
                    if (!s.empty()) s[pos] = static_cast<char>(Pick(256));
                    break;
                case 1:
                    s.insert(pos, kDictionary[Pick(std::size(kDictionary))]);
                    break;
                case 2:
                    // erase stops at the end of the string: with 10 bytes, pos 8 and a count of 8,
                    // two bytes go.
                    if (!s.empty()) s.erase(pos, static_cast<std::size_t>(1 + Pick(8)));
                    break;
                case 3:
                    s.insert(pos, std::string(static_cast<std::size_t>(1 + Pick(4)),
                                              static_cast<char>(Pick(256))));
                    break;
                case 4:
                    if (!s.empty()) {
                        std::size_t from = static_cast<std::size_t>(Pick(static_cast<int>(s.size())));
                        // substr makes a separate copy first, so the source range may overlap the
                        // insertion point. It is cut short at the end of the string.
                        s.insert(pos, s.substr(from, static_cast<std::size_t>(1 + Pick(16))));
                    }
                    break;
            }
        }
        return s;
    }
    // Gives a value from 0 to n - 1. For n of zero or less it returns 0 without drawing from the
    // generator, which also avoids a modulo by zero.
    int Pick(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

private:
    std::mt19937 rng_;
};

TEST(RequestFuzz, EveryInputGetsAWellFormedAnswer) {
    testdb::Scratch db("sqlite");
    auto storage = backend::Storage::Open(db.Url());
    auto conn = storage->Connect();
    ServerLimits limits;
    limits.addressPerSecond = limits.installationPerSecond = limits.registerPerMinute = 0;
    limits.heroesPerDay = 0;
    RouterShared shared(limits);
    shared.sessionKey = conn->SessionKey();
    shared.storageKind = "sqlite";
    std::int64_t me = conn->CreateInstallation(backend::HashSecret("s"));
    // Signed with the same key the router is given, and valid for an hour, far longer than the
    // loop runs.
    std::string token = backend::MakeSessionToken(shared.sessionKey, me, backend::NowSec() + 3600);

    const std::string hero =
        R"({"UserId":"abc","HeroName":"n","HeroSerihu":"s","Level":10,"StatusList":[1,2,3,4,5,6,7])"
        R"(,"BukiNumber":0,"BouguNumber":0,"BukiPlusAmount":0,"BouguPlusAmount":0,"AkuseList":[-1,-10,-10,-10,-10,-10],"AkusePlusAmountList":[0,0,0,0,0,0],"GirlNumber":0,"Gold":5})";
    // The where clause decodes to {"Level":{"$lt":11,"$gt":7}}, a range that includes the Level 10
    // of the hero seed.
    const std::vector<std::string> seeds = {
        Request("POST", "/v1/classes/HeroData_ja", hero, token),
        Request("GET",
                "/v1/classes/"
                "HeroData_ja?where=%7B%22Level%22%3A%7B%22%24lt%22%3A11%2C%22%24gt%22%3A7%7D%7D&order=-Level&"
                "limit=10",
                "", token),
        Request("PUT", "/v1/classes/RankingData_ja/abcdefgh", R"({"Level":5})", token),
        Request("POST", "/v1/sessions", R"({"installationId":"1","secret":"s"})", ""),
        Request("GET", "/health", "", ""),
        Request("GET", "/v1/classes/RankingData_ja?order=-Level&limit=100", "", token),
        Request(
            "POST", "/v1/classes/RankingData_ja",
            R"({"UserId":"abc","HeroName":"n","Tanmatu":0,"Level":7,"StatusList":[1,2,3,4,5,6,7])"
            R"(,"BukiNumber":0,"BouguNumber":0,"BukiPlusAmount":0,"BouguPlusAmount":0,"AkuseList":[-1,-10,-10,-10,-10,-10],"AkusePlusAmountList":[0,0,0,0,0,0],"GirlNumber":0,"Gold":5})",
            token),
    };

    Mutator m(20240601);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int runs = 0, parsed = 0;
    // Stops at two seconds or 200000 inputs, whichever comes first, so a slower machine checks a
    // shorter run of the same sequence.
    while (std::chrono::steady_clock::now() < deadline && runs < 200000) {
        std::string input = m.Mutate(seeds[static_cast<std::size_t>(m.Pick(static_cast<int>(seeds.size())))]);
        ++runs;
        // A parser handles a single message, so each input needs a new one. The limits must be set
        // before put, because they apply while bytes are being parsed.
        http::request_parser<http::string_body> parser;
        parser.body_limit(backend::kMaxBodyBytes);
        parser.header_limit(8 * 1024);
        // Without eager, put stops after the header, and requests with a body would not be done
        // after this single call.
        parser.eager(true);
        boost::beast::error_code ec;
        parser.put(boost::asio::buffer(input), ec);
        // Skips malformed input and input that ends too early, such as a Content-Length larger
        // than the bytes that follow.
        if (ec || !parser.is_done()) continue;
        ++parsed;
        auto& req = parser.get();
        std::string method(req.method_string());
        std::string auth(req[http::field::authorization]);
        HttpRequestView view{method, std::string_view(req.target().data(), req.target().size()), auth,
                             req.body(), "127.0.0.1"};
        std::int64_t before = conn->Stats().heroes;
        HttpReply reply = Route(view, shared, *conn);
        ASSERT_GE(reply.status, 200) << input;
        ASSERT_LT(reply.status, 500) << input << "\n" << reply.body;
        // With exceptions turned off, bad JSON gives a discarded value instead of throwing. An
        // empty body counts as bad JSON too.
        ASSERT_FALSE(nlohmann::json::parse(reply.body, nullptr, false).is_discarded()) << input;
        std::int64_t after = conn->Stats().heroes;
        // A 201 for HeroData_ja must add exactly one hero. A 201 for RankingData_ja must add none,
        // as must any other status.
        ASSERT_EQ(after - before,
                  reply.status == 201 && view.target.find("HeroData_ja") != std::string_view::npos ? 1 : 0)
            << input;
    }
    RecordProperty("runs", runs);
    // Guards against an empty pass: if nearly every input were rejected by the parser, the checks
    // above would hardly run.
    EXPECT_GT(parsed, 100);
}

// The same mutations on the wire, against the real server process: whatever arrives, the
// answers are HTTP with no 5xx, heroes appear only with a 201, and the server keeps serving.
TEST(RequestFuzz, TheServerOnTheWireAnswersEveryInputAndStaysUp) {
    testdb::Scratch db("sqlite");
    testsrv::ServerProcess server(db.Url(),
                                  {"--rate-address", "0", "--rate-installation", "0", "--heroes-per-day", "0",
                                   "--max-connections-per-address", "100000"});
    testsrv::Client setup(server.Port());
    testsrv::Installation me = testsrv::Register(setup);
    const std::string hero =
        R"({"UserId":"wire","HeroName":"n","HeroSerihu":"s","Level":10,"StatusList":[1,2,3,4,5,6,7])"
        R"(,"BukiNumber":0,"BouguNumber":0,"BukiPlusAmount":0,"BouguPlusAmount":0,"AkuseList":[-1,-10,-10,-10,-10,-10],"AkusePlusAmountList":[0,0,0,0,0,0],"GirlNumber":0,"Gold":5})";
    const std::vector<std::string> seeds = {
        Request("POST", "/v1/classes/HeroData_ja", hero, me.token),
        "POST /v1/classes/HeroData_ja HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + me.token +
            "\r\nTransfer-Encoding: chunked\r\n\r\n" +
            [&] {
                // Chunk sizes are written in hexadecimal without a prefix, so 256 bytes would be
                // "100".
                char size[16];
                std::snprintf(size, sizeof size, "%zx", hero.size());
                return std::string(size);
            }() +
            "\r\n" + hero + "\r\n0\r\n\r\n",
        Request("GET", "/v1/classes/RankingData_ja?order=-Level&limit=100", "", me.token),
        Request("GET", "/health", "", ""),
    };
    Mutator m(20261225);
    int created = 0, inputs = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string input = m.Mutate(seeds[static_cast<std::size_t>(m.Pick(static_cast<int>(seeds.size())))]);
        ++inputs;
        boost::asio::io_context ioc;
        boost::asio::ip::tcp::socket sock(ioc);
        // This overload throws when the connection fails, so a server that has stopped listening
        // fails the test here.
        sock.connect({boost::asio::ip::make_address("127.0.0.1"), server.Port()});
        boost::system::error_code ec;
        // The error is not checked, since the server may answer and close before it has read the
        // whole input.
        boost::asio::write(sock, boost::asio::buffer(input), ec);
        // Closes only the sending side, so the answer can still be read. It tells the server that
        // no more bytes will come, even when the input promised a longer body.
        sock.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
        // Read until the server closes (it does once the input ends) or 300 ms pass.
        std::string out;
        char buf[4096];
        pollfd p{sock.native_handle(), POLLIN, 0};
        // The 300 ms wait restarts after each read. If every input used it up, 1500 ms would cover
        // about five inputs, not the more than 50 required below. poll also wakes on a hang-up,
        // which read_some then reports through ec.
        while (::poll(&p, 1, 300) > 0) {
            std::size_t n = sock.read_some(boost::asio::buffer(buf), ec);
            if (ec || n == 0) break;
            out.append(buf, n);
        }
        // An answer is HTTP/1.1, or HTTP/1.0 to a request that said HTTP/1.0.
        for (const char* version : {"HTTP/1.1 ", "HTTP/1.0 "}) {
            // One input can hold several requests, so every status line in the output is checked.
            // The version and its space take 9 characters: in "HTTP/1.1 201", at + 9 is the '2'.
            for (std::size_t at = out.find(version); at != std::string::npos;
                 at = out.find(version, at + 1)) {
                ASSERT_NE(out[at + 9], '5') << input << "\n" << out;
                if (out.compare(at + 9, 3, "201") == 0) ++created;
            }
        }
        // No answer at all is accepted, but any output must begin with a status line.
        ASSERT_TRUE(out.empty() || out.rfind("HTTP/1.1 ", 0) == 0 || out.rfind("HTTP/1.0 ", 0) == 0)
            << input << "\n"
            << out;
    }
    // created counts every 201, whichever class it was for, so the number of heroes may be lower.
    EXPECT_LE(testsrv::Heroes(db.Url()), created);
    EXPECT_GT(inputs, 50);
    EXPECT_EQ(setup.Call("GET", "/health").status, 200);
}

}  // namespace

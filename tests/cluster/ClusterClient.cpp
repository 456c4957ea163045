// cluster_client OUT SECONDS TOKEN PORT...: the cluster test's players. One thread per
// server port inserts heroes for SECONDS; each write has its own Idempotency-Key and is
// sent again with the same key (to the next port) until it is answered 201, so that a
// failover costs time but neither loses nor repeats a write. Writes every acknowledged
// "key objectId" to OUT and prints, per failed stretch longer than 100 ms, an
// "outage FROM_MS TO_MS" line (wall clock) and at the end "acked N retried R".
// Loopback only.

#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "tests/support/HeroJson.h"

namespace {

namespace http = boost::beast::http;
using Clock = std::chrono::steady_clock;

std::int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One attempt: the objectId of a 201, nothing for any other answer or no answer (3 s).
std::optional<std::string> Send(unsigned short port, const std::string& token, const std::string& key,
                                const std::string& body) {
    try {
        boost::asio::io_context ioc;
        boost::beast::tcp_stream s(ioc);
        s.expires_after(std::chrono::seconds(3));
        s.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        http::request<http::string_body> req{http::verb::post, "/v1/classes/HeroData_ja", 11};
        req.set(http::field::host, "127.0.0.1");
        req.set(http::field::authorization, "Bearer " + token);
        req.set("Idempotency-Key", key);
        req.body() = body;
        req.prepare_payload();
        s.expires_after(std::chrono::seconds(3));
        http::write(s, req);
        boost::beast::flat_buffer buf;
        http::response<http::string_body> res;
        http::read(s, buf, res);
        if (res.result_int() != 201) return std::nullopt;
        return nlohmann::json::parse(res.body())["objectId"].get<std::string>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: cluster_client OUT SECONDS TOKEN PORT...\n");
        return 2;
    }
    const std::string outPath = argv[1];
    const int seconds = std::stoi(argv[2]);
    const std::string token = argv[3];
    std::vector<unsigned short> ports;
    for (int i = 4; i < argc; ++i) ports.push_back(static_cast<unsigned short>(std::stoi(argv[i])));

    std::mutex mutex;
    std::ofstream out(outPath);
    std::atomic<long> acked{0}, retried{0};
    std::atomic<bool> stuck{false};
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < ports.size(); ++t) {
        threads.emplace_back([&, t] {
            for (long n = 0; Clock::now() < end; ++n) {
                const std::string key = "c" + std::to_string(t) + "-" + std::to_string(n);
                const std::string body =
                    testsupport::FullHero("c" + std::to_string(t), "c", key, static_cast<int>(1000 + n))
                        .dump();
                std::int64_t failedSince = 0;
                // A write once sent is sent until it is answered (at most 90 s past the end).
                for (std::size_t attempt = 0;; ++attempt) {
                    if (Clock::now() > end + std::chrono::seconds(90)) {
                        stuck = true;
                        return;
                    }
                    if (auto id = Send(ports[(t + attempt) % ports.size()], token, key, body)) {
                        std::lock_guard lock(mutex);
                        out << key << ' ' << *id << '\n';
                        ++acked;
                        if (failedSince && WallMs() - failedSince > 100)
                            std::printf("outage %lld %lld\n", static_cast<long long>(failedSince),
                                        static_cast<long long>(WallMs()));
                        break;
                    }
                    if (!failedSince) failedSince = WallMs();
                    ++retried;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    out.flush();
    std::printf("acked %ld retried %ld\n", acked.load(), retried.load());
    if (stuck) std::printf("stuck: a write was never answered\n");
    return stuck ? 1 : 0;
}

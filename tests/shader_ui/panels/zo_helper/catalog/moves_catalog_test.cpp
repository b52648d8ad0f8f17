#include "shader_ui/panels/zo_helper/catalog/moves_catalog.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/tcp_wait.h"

namespace zo {
namespace {

using namespace std::chrono_literals;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string parse_error(std::string_view text) {
    auto parsed = moves_catalog_parse_document({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    return parsed ? std::string("(parsed)") : parsed.error().message;
}

// ---- Parser ----

TEST(MovesCatalogParse, DocumentsWithoutEntriesYieldNone) {
    for (const char* text : {"[]", "{}", "{\"moves\":[]}", " \r\n {\"schemaVersion\":\"2.0.0\"} \n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(moves_catalog_parse(text));
        EXPECT_EQ(parse_error(text), "no entries");
    }
}

TEST(MovesCatalogParse, ReadsBothEntryFormsWithDefaultsAndTheLaterCodeWins) {
    auto one = moves_catalog_parse("[{\"code\":\"Arena\"}]");
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    const JsonMoveEntry& arena = one->at("Arena");
    EXPECT_EQ(arena.code, "Arena");
    EXPECT_EQ(arena.subtitle, "");
    EXPECT_EQ(arena.min_level, 0u);
    EXPECT_EQ(arena.zen_cost, 0u);
    EXPECT_FALSE(arena.vip_only);

    // The object form with other keys ignored; array-form entries with trailing values left out; a
    // repeated code replaced by its later entry; case-sensitive codes.
    auto many = moves_catalog_parse(R"( {"schemaVersion":"2.0.0","extra":{"a":[1,{}]},"moves":[
        {"index":0,"code":"Arena","displayName":"x","subtitle":"Old","minLevel":100,"zenCost":350000,"vipOnly":true,"gateId":50},
        ["Varneth","Town",10,2000,false],
        ["Selvak","Elves",4294967295],
        ["Tiraval"],
        {"vipOnly":false,"zenCost":18446744073709551615,"code":"Arena","minLevel":7},
        {"code":"arena","subtitle":"lower"}]} )");
    ASSERT_TRUE(many);
    EXPECT_EQ(many->size(), 5u);
    const JsonMoveEntry& later = many->at("Arena");
    EXPECT_EQ(later.subtitle, "");  // nothing of the earlier entry survives
    EXPECT_EQ(later.min_level, 7u);
    EXPECT_EQ(later.zen_cost, UINT64_MAX);
    EXPECT_FALSE(later.vip_only);
    EXPECT_EQ(many->at("Varneth").subtitle, "Town");
    EXPECT_EQ(many->at("Varneth").zen_cost, 2000u);
    EXPECT_EQ(many->at("Selvak").min_level, UINT32_MAX);
    EXPECT_EQ(many->at("Selvak").zen_cost, 0u);
    EXPECT_EQ(many->at("Tiraval").subtitle, "");
    EXPECT_EQ(many->at("arena").subtitle, "lower");
}

TEST(MovesCatalogParse, RejectsAnyFaultInTheWholeDocument) {
    const std::string bomb = "{\"moves\":[],\"skipped\":" + std::string(100000, '[');
    std::string deep_skipped = "{\"moves\":[{\"code\":\"A\",\"x\":";  // three levels before the value
    deep_skipped += std::string(30, '[') + std::string(30, ']') + "}]}";
    std::string fits = "{\"moves\":[{\"code\":\"A\",\"x\":";
    fits += std::string(29, '[') + std::string(29, ']') + "}]}";
    ASSERT_TRUE(moves_catalog_parse(fits));  // 32 levels in all

    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"missing code", R"([{"subtitle":"x"}])", "missing field `code`"},
        {"array entry without code", R"([[]])", "invalid length 0"},
        {"duplicate key", R"([{"code":"A","zenCost":1,"zenCost":2}])", "duplicate field `zenCost`"},
        {"moves twice", R"({"moves":[{"code":"A"}],"moves":[]})", "duplicate field `moves`"},
        {"moves not an array", R"({"moves":{"code":"A"}})", "invalid type: map, expected a sequence"},
        {"negative level", R"([{"code":"A","minLevel":-1}])", "invalid value: integer `-1`, expected u32"},
        {"fractional zen", R"([{"code":"A","zenCost":1.5}])", "invalid type: floating point `1.5`, expected u64"},
        {"level beyond 32 bits", R"([{"code":"A","minLevel":4294967296}])",
         "invalid value: integer `4294967296`, expected u32"},
        {"zen beyond 64 bits", R"([{"code":"A","zenCost":18446744073709551616}])", "invalid"},
        {"wrong type", R"([{"code":"A","vipOnly":"yes"}])", "invalid type: string \"yes\", expected a boolean"},
        {"null code", R"([{"code":null}])", "invalid type: null, expected a string"},
        {"array entry too long", R"([["A","s",1,2,true,0]])", "trailing characters"},
        {"trailing text", R"([{"code":"A"}] x)", "trailing characters"},
        {"trailing comma", R"([{"code":"A"},])", "trailing comma"},
        {"a string document", R"("moves")", "invalid type: string \"moves\", expected a moves document"},
        {"empty input", "", "EOF while parsing a value"},
        {"nesting bomb", bomb, "recursion limit exceeded"},
        {"33 levels in a skipped value", deep_skipped, "recursion limit exceeded"},
        {"not UTF-8 in a string", "[{\"code\":\"A\xff\"}]", "invalid unicode code point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(moves_catalog_parse(c.text));
        EXPECT_THAT(parse_error(c.text), StartsWith(c.message));
    }
}

TEST(MovesCatalogBuiltin, HoldsTheShippedValues) {
    const std::string_view doc = moves_catalog_builtin_document();
    // Pretty-printed with CR LF line ends, as the realm serves it.
    EXPECT_THAT(std::string(doc), StartsWith("{\r\n  \"schemaVersion\": \"2.0.0\",\r\n  \"moves\": [\r\n    {\r\n"));
    EXPECT_EQ(doc.find("\n"), doc.find("\r\n") + 1);
    EXPECT_NEAR(static_cast<double>(doc.size()), 18800.0, 200.0);

    auto catalog = moves_catalog_parse(doc);
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->size(), 43u);
    struct Row {
        const char* code;
        const char* subtitle;
        uint32_t level;
        uint64_t zen;
        bool vip;
    };
    const Row rows[] = {
        {"Arena", "Gladiator Stadium", 100, 350000, true},
        {"Varneth", "Continent of ZO", 10, 2000, false},
        {"Tiraval2", "Alpine Bridge", 20, 5000, false},
        {"Ithmar3", "Ice Queen's Castle", 20, 6000, false},
        {"BresmorRemain", "Relics of Vossa", 250, 260000, false},
        {"Yssfal", "Glacial Wasteland", 280, 300000, false},
        {"Barracks", "Threx Garrison", 350, 400000, false},
        {"LandOfTrials", "Morghast & Zarnak Domain", 200, 250000, false},
        {"YssfalHatchery", "Ivoril's Glacial Lair", 280, 340000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        ASSERT_TRUE(catalog->contains(row.code));
        const JsonMoveEntry& e = catalog->at(row.code);
        EXPECT_EQ(e.subtitle, row.subtitle);
        EXPECT_EQ(e.min_level, row.level);
        EXPECT_EQ(e.zen_cost, row.zen);
        EXPECT_EQ(e.vip_only, row.vip);
    }
    size_t vip = 0;
    for (const auto& [code, e] : *catalog) vip += e.vip_only ? 1 : 0;
    EXPECT_EQ(vip, 1u);
}

// ---- The answer check and the candidates ----

TEST(MovesHttp, TakesTheBodyOfA200AnswerOnly) {
    struct Case {
        const char* name;
        std::string response;
        std::optional<std::string> body;
    };
    const Case cases[] = {
        {"1.1", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n[1]\r\n\r\nmore", "[1]\r\n\r\nmore"},
        {"1.0", "HTTP/1.0 200 OK\r\n\r\n{}", "{}"},
        {"no reason phrase", "HTTP/1.1 200\r\n\r\n", ""},
        {"404", "HTTP/1.1 404 Not Found\r\n\r\n[]", std::nullopt},
        {"301", "HTTP/1.1 301 Moved\r\nLocation: /x\r\n\r\n", std::nullopt},
        {"lower case", "http/1.1 200 OK\r\n\r\n[]", std::nullopt},
        {"four-digit status", "HTTP/1.1 2000 OK\r\n\r\n[]", std::nullopt},
        {"HTTP/2", "HTTP/2 200\r\n\r\n[]", std::nullopt},
        {"no header end", "HTTP/1.1 200 OK\r\n[]", std::nullopt},
        {"header end before byte 12", "HTTP/1.1 20\r\n\r\n0 OK\r\n\r\n", std::nullopt},
        {"not UTF-8", "HTTP/1.1 200 OK\r\n\r\n[\xc3]", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto body = moves_http_body(c.response);
        ASSERT_EQ(body.has_value(), c.body.has_value());
        if (c.body) {
            EXPECT_EQ(*body, *c.body);
        }
    }
}

TEST(MovesHttp, RequestText) {
    // The request line and headers the catalog endpoint expects, byte for byte.
    EXPECT_EQ(moves_catalog_request("myhost:55902"),
              "GET /moves.json HTTP/1.1\r\nHost: myhost:55902\r\nConnection: close\r\n\r\n");
}

TEST(MovesCandidates, EnvironmentHostComesFirstWithTheCatalogPort) {
    const std::string realm = "127.0.0.1:55902";
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::vector<std::string> candidates;
        std::vector<std::string> read;  // variables looked up, in order
    };
    const std::string P(kMovesHostEnvPrimary), S(kMovesHostEnvSecondary);
    const Case cases[] = {
        {"nothing set", {}, {realm}, {P, S}},
        {"blanks and a port", {{P, "  myhost:7000  "}}, {"myhost:55902", realm}, {P}},
        {"white space only", {{P, " \t\u3000 "}, {S, "other"}}, {realm}, {P}},
        {"second variable", {{S, "other.example"}}, {"other.example:55902", realm}, {P, S}},
        {"first not UTF-8", {{P, "a\xff"}, {S, "other"}}, {"other:55902", realm}, {P, S}},
        {"header injection", {{P, "evil\r\nX-Injected: 1"}}, {realm}, {P}},
        {"a space inside", {{P, "my host"}}, {realm}, {P}},
        {"IPv6 literal", {{P, "[::1]:7000"}}, {realm}, {P}},
        {"port only", {{P, ":7000"}}, {realm}, {P}},
        {"IPv4", {{P, "10.1.2.3"}}, {"10.1.2.3:55902", realm}, {P}},
        {"the loopback host named again", {{P, "127.0.0.1"}}, {realm}, {P}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> read;
        EnvLookup env = [&](std::string_view name) -> std::optional<std::string> {
            read.emplace_back(name);
            const auto it = c.env.find(std::string(name));
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(moves_catalog_candidates(env, kMovesCatalogPort), c.candidates);
        EXPECT_EQ(read, c.read);
    }
}

// ---- Fetch against loopback servers ----

// How a test server treats each connection after reading the request.
struct HttpPlan {
    enum Kind { Answer, Silent, Drip, Endless } kind = Answer;
    std::string answer;
    std::chrono::milliseconds gap{50};  // Drip
};

// An HTTP server on 127.0.0.1 answering every connection by one plan, one connection at a time.
struct HttpTestServer {
    TcpListener listener;
    HttpPlan plan;
    std::atomic<bool> stop{false};
    std::atomic<int> connections{0};
    std::mutex mutex;
    std::vector<std::string> requests;
    std::thread thread;

    explicit HttpTestServer(HttpPlan p) : plan(std::move(p)) {
        auto l = tcp_listen_loopback(0);
        if (!l) throw std::runtime_error(error_text(l.error()));
        listener = std::move(*l);
        thread = std::thread([this] { run(); });
    }
    ~HttpTestServer() {
        stop = true;
        thread.join();
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(listener.port); }
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return requests;
    }

    void run() {
        while (!stop) {
            auto socket = tcp_accept(listener, 50ms);
            if (!socket) continue;
            ++connections;
            serve(*socket);
        }
    }
    void serve(TcpSocket& socket) {
        std::string request;
        uint8_t buf[4096];
        const auto until = std::chrono::steady_clock::now() + 2s;
        while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until && !stop) {
            auto ready = tcp_wait_readable(socket, 50ms);
            if (!ready || !*ready) continue;
            auto got = tcp_read_some(socket, buf);
            if (!got || *got == 0) break;
            request.append(reinterpret_cast<const char*>(buf), *got);
        }
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
        }
        auto send = [&](std::string_view bytes) {
            return tcp_write_all(socket, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}).has_value();
        };
        switch (plan.kind) {
            case HttpPlan::Answer: (void)send(plan.answer); break;  // a client that left early is fine
            case HttpPlan::Silent:
                while (!stop) {  // until the client gives up
                    auto ready = tcp_wait_readable(socket, 50ms);
                    if (!ready || (*ready && tcp_read_some(socket, buf).value_or(0) == 0)) break;
                }
                break;
            case HttpPlan::Drip:
                if (!send("HTTP/1.1 200 OK\r\n\r\n")) break;
                while (!stop && send(" ")) std::this_thread::sleep_for(plan.gap);
                break;
            case HttpPlan::Endless: {
                const std::string chunk(65536, ' ');
                if (!send("HTTP/1.1 200 OK\r\n\r\n[")) break;
                while (!stop && send(chunk)) {
                }
                break;
            }
        }
    }
};

std::string ok(std::string_view body) { return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + std::string(body); }

const std::string kGoodBody = R"({"moves":[{"code":"Varneth","subtitle":"Fetched","minLevel":3,"zenCost":9,"vipOnly":true}]})";

// A port on 127.0.0.1 with nothing listening.
uint16_t closed_port() {
    auto l = tcp_listen_loopback(0);
    return l ? l->port : 1;
}

MovesFetchOptions fast_options(std::vector<std::string> candidates) {
    MovesFetchOptions o;
    o.candidates = std::move(candidates);
    o.read_timeout = 400ms;
    o.candidate_time = 3000ms;
    return o;
}

// The lines the test's own thread logs. The process-wide catalog's fetch thread, started by any
// earlier test that opened the helper, logs on its own schedule and must not land here.
struct LogCapture {
    std::vector<std::string> lines;
    std::thread::id owner = std::this_thread::get_id();
    LogCapture() {
        set_log_sink([this](std::string_view line) {
            if (std::this_thread::get_id() == owner) lines.emplace_back(line);
        });
    }
    ~LogCapture() { set_log_sink({}); }
};

MovesCatalogLock& builtin_into(MovesCatalogLock& lock) {
    lock.map = moves_catalog_parse(moves_catalog_builtin_document()).value();
    return lock;
}

TEST(MovesFetch, SendsTheExactRequestAndReplacesTheWholeCatalog) {
    HttpTestServer server({HttpPlan::Answer, ok(R"([{"code": "Arena"}])")});
    MovesCatalogLock catalog;
    builtin_into(catalog);
    ASSERT_TRUE(moves_catalog_fetch_into(catalog, fast_options({server.address()})));
    const auto requests = server.seen();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0],
              "GET /moves.json HTTP/1.1\r\nHost: " + server.address() + "\r\nConnection: close\r\n\r\n");
    // One entry with its defaults; the built-in entries are gone, so other destinations use their rows.
    ASSERT_EQ(catalog.map.size(), 1u);
    auto arena = moves_catalog_lookup_in(catalog, "Arena");
    ASSERT_TRUE(arena);
    EXPECT_EQ(arena->min_level, 0u);
    EXPECT_EQ(arena->zen_cost, 0u);
    EXPECT_FALSE(arena->vip_only);
    EXPECT_FALSE(moves_catalog_lookup_in(catalog, "Varneth"));
}

TEST(MovesFetch, DropsABadCandidateWithOneLogLineAndTriesTheNext) {
    HttpTestServer good({HttpPlan::Answer, ok(kGoodBody)});
    struct Case {
        const char* name;
        HttpPlan plan;
        const char* reason;
    };
    const Case cases[] = {
        {"404", {HttpPlan::Answer, "HTTP/1.1 404 Not Found\r\n\r\n" + kGoodBody}, "status is not 200"},
        {"301", {HttpPlan::Answer, "HTTP/1.1 301 Moved Permanently\r\nLocation: /\r\n\r\n"}, "status is not 200"},
        {"four-digit status", {HttpPlan::Answer, "HTTP/1.1 2000 OK\r\n\r\n" + kGoodBody}, "status is not 200"},
        {"empty list", {HttpPlan::Answer, ok("[]")}, "no entries"},
        {"empty object", {HttpPlan::Answer, ok("{\"moves\": []}")}, "no entries"},
        {"not UTF-8", {HttpPlan::Answer, ok("[{\"code\":\"Arena\",\"subtitle\":\"\xe9t\xe9\"}]")}, "not UTF-8"},
        {"duplicate keys", {HttpPlan::Answer, ok(R"([{"code":"A","code":"B"}])")}, "duplicate field `code`"},
        {"nesting bomb", {HttpPlan::Answer, ok("{\"x\":" + std::string(200000, '['))}, "recursion limit exceeded"},
        {"closed without header end", {HttpPlan::Answer, "HTTP/1.1 200 OK\r\n"}, "no end of header"},
        {"endless body", {HttpPlan::Endless, ""}, "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer bad(c.plan);
        MovesCatalogLock catalog;
        builtin_into(catalog);
        LogCapture log;
        ASSERT_TRUE(moves_catalog_fetch_into(catalog, fast_options({bad.address(), good.address()})));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_THAT(log.lines[0], StartsWith("[MovesCatalog] " + bad.address() + ": "));
        EXPECT_THAT(log.lines[0], HasSubstr(c.reason));
        ASSERT_EQ(catalog.map.size(), 1u);
        EXPECT_EQ(moves_catalog_lookup_in(catalog, "Varneth")->subtitle, "Fetched");
    }
}

TEST(MovesFetch, UnreachableAndUnresolvableCandidatesAreSkipped) {
    HttpTestServer good({HttpPlan::Answer, ok(kGoodBody)});
    const std::string refused = "127.0.0.1:" + std::to_string(closed_port());
    MovesFetchOptions options = fast_options({"nohost:1", "[::1]:" + std::to_string(closed_port()), refused, good.address()});
    // The resolver finds an IPv6 address first for one name; only the first address is tried.
    options.resolve = [](std::string_view hp) -> std::optional<SocketAddress> {
        if (hp.starts_with("nohost")) return std::nullopt;
        return parse_numeric_socket_address(hp);
    };
    MovesCatalogLock catalog;
    LogCapture log;
    ASSERT_TRUE(moves_catalog_fetch_into(catalog, options));
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(moves_catalog_lookup_in(catalog, "Varneth")->zen_cost, 9u);
}

TEST(MovesFetch, WhenEveryCandidateFailsTheCatalogStays) {
    HttpTestServer missing({HttpPlan::Answer, "HTTP/1.1 404 Not Found\r\n\r\n"});
    MovesCatalogLock catalog;
    builtin_into(catalog);
    LogCapture log;
    EXPECT_FALSE(moves_catalog_fetch_into(catalog, fast_options({missing.address(), missing.address()})));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_THAT(log.lines[0], EndsWith("; trying the next host"));
    EXPECT_THAT(log.lines[1], EndsWith("; no host left, the built-in catalog stays"));
    EXPECT_EQ(catalog.map.size(), 43u);
    EXPECT_EQ(moves_catalog_lookup_in(catalog, "Arena")->zen_cost, 350000u);
}

TEST(MovesFetch, ASilentServerIsDroppedAfterTheReadTimeOut) {
    HttpTestServer silent({HttpPlan::Silent, ""});
    HttpTestServer good({HttpPlan::Answer, ok(kGoodBody)});
    MovesFetchOptions options;  // the shipped time-outs
    options.candidates = std::vector<std::string>{silent.address(), good.address()};
    MovesCatalogLock catalog;
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(moves_catalog_fetch_into(catalog, options));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 1450ms);
    EXPECT_LT(elapsed, 4s);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("no data for 1500 ms"));
}

TEST(MovesFetch, ASlowDripIsCutByTheTimeForOneCandidate) {
    HttpTestServer drip({HttpPlan::Drip, "", 40ms});  // every pause is far under the read time-out
    MovesFetchOptions options = fast_options({drip.address()});
    options.read_timeout = 1500ms;
    options.candidate_time = 600ms;
    MovesCatalogLock catalog;
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(moves_catalog_fetch_into(catalog, options));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 550ms);
    EXPECT_LT(elapsed, 1400ms);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("no whole answer within 600 ms"));
}

TEST(MovesFetch, TheEnvironmentHostGoesOnTheCatalogPortAndIntoTheHostHeader) {
    HttpTestServer server({HttpPlan::Answer, ok(kGoodBody)});
    MovesFetchOptions options;
    options.port = server.listener.port;
    options.env = [](std::string_view name) -> std::optional<std::string> {
        if (name == kMovesHostEnvPrimary) return "  myhost:7000  ";
        return std::nullopt;
    };
    std::vector<std::string> resolved;
    options.resolve = [&](std::string_view hp) -> std::optional<SocketAddress> {
        resolved.emplace_back(hp);
        if (!hp.starts_with("myhost:")) return std::nullopt;
        return loopback_socket_address(static_cast<uint16_t>(std::stoi(std::string(hp.substr(7)))));
    };
    MovesCatalogLock catalog;
    ASSERT_TRUE(moves_catalog_fetch_into(catalog, options));
    const std::string candidate = "myhost:" + std::to_string(server.listener.port);
    EXPECT_EQ(resolved, std::vector<std::string>{candidate});
    ASSERT_EQ(server.seen().size(), 1u);
    EXPECT_THAT(server.seen()[0], HasSubstr("\r\nHost: " + candidate + "\r\n"));
}

// ---- Threading ----

// Two generations of one catalog whose entries each say which generation they belong to.
MovesCatalog generation(uint32_t g) {
    MovesCatalog out;
    for (int i = 0; i < 43; ++i) {
        JsonMoveEntry e;
        e.code = "Code" + std::to_string(i);
        e.subtitle = "Generation number " + std::to_string(g);
        e.min_level = g;
        e.zen_cost = g * 1000u + static_cast<uint64_t>(i);
        e.vip_only = g % 2 == 0;
        out.emplace(e.code, e);
    }
    return out;
}

TEST(MovesCatalogLock, LookupsDuringTheSwapNeverSeeATornCatalog) {
    MovesCatalogLock catalog;
    catalog.map = generation(1);
    std::atomic<bool> done{false};
    std::atomic<int> faults{0};
    std::atomic<long> lookups{0};
    std::atomic<int> started{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            int i = t;
            ++started;
            while (!done) {
                const std::string code = "Code" + std::to_string(i++ % 43);
                auto e = moves_catalog_lookup_in(catalog, code);
                const bool whole = e && e->code == code && e->subtitle == "Generation number " + std::to_string(e->min_level) &&
                                   e->zen_cost == e->min_level * 1000u + std::stoul(code.substr(4)) &&
                                   e->vip_only == (e->min_level % 2 == 0);
                if (!whole) ++faults;
                ++lookups;
            }
        });
    }
    while (started < 4) std::this_thread::yield();
    for (uint32_t g = 2; g < 400; ++g) moves_catalog_replace(catalog, generation(g));
    done = true;
    for (auto& r : readers) r.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_GT(lookups.load(), 0);
    EXPECT_EQ(moves_catalog_lookup_in(catalog, "Code0")->min_level, 399u);
}

// The process-wide catalog: built once, published before its fetch starts, never waiting on the
// network. It can only be observed fresh in its own process (ctest runs each test alone).
TEST(MovesCatalogProcess, BuildsOnceAndFetchesOnceWithoutBlockingLookups) {
    TcpListener black_hole = tcp_listen_loopback(0).value();  // accepts into its backlog, never answers
    HttpTestServer good({HttpPlan::Answer, ok(kGoodBody)});
    MovesFetchOptions options;
    options.candidates = std::vector<std::string>{"127.0.0.1:" + std::to_string(black_hole.port), good.address()};
    if (!moves_catalog_set_fetch_options(options)) GTEST_SKIP() << "the process-wide catalog was built by an earlier test";

    const auto start = std::chrono::steady_clock::now();
    auto arena = moves_catalog_lookup("Arena");
    const auto first_lookup = std::chrono::steady_clock::now() - start;
    // The black hole holds the fetch for its 1.5 s read time-out; the lookup must not wait for it.
    // (What the first use costs, about a parse of the built-in document, is the benchmark's.)
    EXPECT_LT(first_lookup, 500ms);
    ASSERT_TRUE(arena);
    EXPECT_EQ(arena->zen_cost, 350000u);  // the built-in document while the fetch waits
    EXPECT_FALSE(moves_catalog_set_fetch_options({}));

    std::optional<JsonMoveEntry> varneth;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        varneth = moves_catalog_lookup("Varneth");
        if (varneth && varneth->subtitle == "Fetched") break;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(varneth);
    EXPECT_EQ(varneth->subtitle, "Fetched");
    EXPECT_FALSE(moves_catalog_lookup("Arena"));  // replaced whole
    for (int i = 0; i < 100; ++i) (void)moves_catalog();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(good.connections.load(), 1);
    EXPECT_EQ(&moves_catalog(), &moves_catalog());
}

}  // namespace
}  // namespace zo

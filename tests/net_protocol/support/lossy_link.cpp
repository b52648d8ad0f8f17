#include "net_protocol/support/lossy_link.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace zo::test {
namespace {

// Runs one shell command, bounded in time; its output goes to the link's log.
bool run_step(const LossyLink& link, const std::string& command) {
    const std::string line = fmt::format("timeout 20 sh -c '{}' >>{}/setup.log 2>&1 </dev/null", command, link.folder);
    return std::system(line.c_str()) == 0;
}

std::string link_setup_log(const LossyLink& link) {
    std::ifstream in(link.folder + "/setup.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

LossyLink::~LossyLink() {
    // Only what runs in the two namespaces made here, by its id, then the namespaces and the folder.
    for (const std::string& ns : {server_ns, client_ns}) {
        if (ns.empty()) continue;
        const std::string kill = fmt::format(
            "timeout 10 sh -c 'for p in $(ip netns pids {0}); do kill $p; done; sleep 0.2; "
            "for p in $(ip netns pids {0}); do kill -9 $p; done; ip netns del {0}' >/dev/null 2>&1",
            ns);
        (void)std::system(kill.c_str());
    }
    if (!folder.empty()) (void)std::system(fmt::format("rm -rf '{}'", folder).c_str());
}

Result<std::unique_ptr<LossyLink>> make_lossy_link(const LossyLinkPlan& plan) {
    auto link = std::make_unique<LossyLink>();
    char folder[] = "/tmp/zo_lossy_link.XXXXXX";
    if (!::mkdtemp(folder)) return make_error(fmt::format("mkdtemp: {}", std::strerror(errno)));
    link->folder = folder;
    const int id = static_cast<int>(::getpid());
    const std::string a = fmt::format("zolinka{}", id);
    const std::string b = fmt::format("zolinkb{}", id);
    if (!run_step(*link, fmt::format("ip netns add {}", a))) {
        return make_error(fmt::format("cannot make a network namespace here: {}", link_setup_log(*link)), kNoNamespaces);
    }
    link->client_ns = a;
    if (!run_step(*link, fmt::format("ip netns add {}", b))) return make_error("ip netns add: " + link_setup_log(*link));
    link->server_ns = b;
    const std::string hub = link->folder + "/hub";
    const std::string steps[] = {
        fmt::format("ip -n {} link set lo up && ip -n {} link set lo up", a, b),
        fmt::format("ip netns exec {} vde_switch --daemon --hub --tap zotapa --sock {} --pidfile {}/hub.pid", a, hub,
                    link->folder),
        // The filter reads its console on standard input: a pipe that never ends keeps it running.
        fmt::format("ip netns exec {} setsid -f sh -c \"sleep infinity | wirefilter -v {}:tap://zotapb -d {}+{} -l {}\" "
                    ">{}/wirefilter.log 2>&1",
                    b, hub, plan.delay_ms, plan.jitter_ms, plan.loss_percent, link->folder),
        fmt::format("for i in $(seq 50); do ip -n {} link show zotapb >/dev/null 2>&1 && exit 0; sleep 0.1; done; exit 1", b),
        fmt::format("ip -n {0} addr add {1}/24 dev zotapa && ip -n {0} link set zotapa up", a, link->client_address),
        fmt::format("ip -n {0} addr add {1}/24 dev zotapb && ip -n {0} link set zotapb up", b, link->server_address),
    };
    for (const std::string& step : steps) {
        if (!run_step(*link, step)) return make_error(fmt::format("making the link failed at `{}`: {}", step, link_setup_log(*link)));
    }
    return link;
}

int64_t tcp_resent_segments(const LossyLink& link, const std::string& ns) {
    const std::string out = link.folder + "/snmp_" + ns;
    if (!run_step(link, fmt::format("ip netns exec {} cat /proc/net/snmp >{}", ns, out))) return -1;
    std::ifstream in(out);
    std::string names, values;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("Tcp:")) continue;
        if (names.empty()) {
            names = line;
        } else {
            values = line;
        }
    }
    std::istringstream n(names), v(values);
    for (std::string name, value; n >> name && v >> value;) {
        if (name == "RetransSegs") return std::strtoll(value.c_str(), nullptr, 10);
    }
    return -1;
}

NamespaceStay::~NamespaceStay() {
    if (back < 0) return;
    (void)::setns(back, CLONE_NEWNET);
    ::close(back);
}

Result<std::unique_ptr<NamespaceStay>> enter_network_namespace(const std::string& name) {
    auto stay = std::make_unique<NamespaceStay>();
    stay->back = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (stay->back < 0) return make_error(fmt::format("open the thread's namespace: {}", std::strerror(errno)));
    const int target = ::open(fmt::format("/var/run/netns/{}", name).c_str(), O_RDONLY | O_CLOEXEC);
    if (target < 0) return make_error(fmt::format("open namespace {}: {}", name, std::strerror(errno)));
    const int entered = ::setns(target, CLONE_NEWNET);
    const int error = errno;
    ::close(target);
    if (entered != 0) return make_error(fmt::format("setns {}: {}", name, std::strerror(error)));
    return stay;
}

}  // namespace zo::test

#include "e2e/e2e_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's own Status macro would hide the project's Status type below.
#undef Status
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <png.h>

#include "platform/file_io.h"

extern char** environ;

namespace zo::e2e {
namespace {

// Everything the child needs is built before fork: after it only async-signal-safe calls run.
struct PreparedSpawn {
    std::vector<std::string> argv_storage, env_storage;
    std::vector<char*> argv, env;
};

PreparedSpawn prepare(const SpawnOptions& o) {
    PreparedSpawn p;
    p.argv_storage = o.argv;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const auto& u : o.env_unset) drop = drop || u == name;
        for (const auto& [k, v] : o.env_set) drop = drop || k == name;
        if (!drop) p.env_storage.push_back(entry);
    }
    for (const auto& [k, v] : o.env_set) p.env_storage.push_back(k + "=" + v);
    for (auto& a : p.argv_storage) p.argv.push_back(a.data());
    p.argv.push_back(nullptr);
    for (auto& e : p.env_storage) p.env.push_back(e.data());
    p.env.push_back(nullptr);
    return p;
}

int open_output(const std::filesystem::path& path) {
    if (path.empty()) return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

std::string window_title(Display* x, Window w) {
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    const Atom net_name = XInternAtom(x, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(x, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data && type == utf8) {
        out.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    if (!out.empty()) return out;
    char* name = nullptr;
    if (XFetchName(x, w, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

// A failed X request (a window gone meanwhile) is no reason to end the test program.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

namespace {
void kill_and_reap(ChildProcess& c) {
    if (c.pid > 0 && !c.wait_status) {
        ::kill(c.pid, SIGKILL);
        int st = 0;
        ::waitpid(c.pid, &st, 0);
    }
}
}  // namespace

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        kill_and_reap(*this);
        pid = other.pid;
        wait_status = other.wait_status;
        other.pid = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() { kill_and_reap(*this); }

Result<ChildProcess> spawn_process(const SpawnOptions& o) {
    PreparedSpawn p = prepare(o);
    const int out = open_output(o.stdout_path);
    const int err = open_output(o.stderr_path);
    if (out < 0 || err < 0) {
        if (out >= 0) ::close(out);
        if (err >= 0) ::close(err);
        return make_error("cannot open the child's output files: " + std::string(std::strerror(errno)));
    }
    const std::string cwd = o.cwd.string();
    const pid_t pid = ::fork();
    if (pid < 0) return make_error("fork failed: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        // The child starts with every signal at its default and none blocked.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execve(p.argv[0], p.argv.data(), p.env.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    ChildProcess child;
    child.pid = pid;
    return child;
}

bool poll_exit(ChildProcess& child) {
    if (child.wait_status) return true;
    int st = 0;
    const pid_t r = ::waitpid(child.pid, &st, WNOHANG);
    if (r == child.pid) child.wait_status = st;
    return child.wait_status.has_value();
}

void send_signal(const ChildProcess& child, int signal) {
    if (child.pid > 0) ::kill(child.pid, signal);
}

std::string thread_stacks(int pid, const std::filesystem::path& out, Clock::duration timeout) {
    const std::filesystem::path gdb = "/usr/bin/gdb";
    if (pid <= 0) return "no process to look at";
    if (!std::filesystem::exists(gdb)) return "no thread stacks: gdb is not installed";
    SpawnOptions o;
    o.argv = {gdb.string(), "-nx", "-batch", "-p", std::to_string(pid), "-ex", "set pagination off",
              "-ex", "thread apply all bt 30"};
    o.stdout_path = out;
    o.stderr_path = out.string() + ".err";
    auto child = spawn_process(o);
    if (!child) return "no thread stacks: " + error_text(child.error());
    const auto until = Clock::now() + timeout;
    while (!poll_exit(*child) && Clock::now() < until) std::this_thread::sleep_for(100ms);
    if (!child->wait_status) return "no thread stacks: gdb did not finish in time";
    return read_text_file(out);
}

int shell_status(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

VirtualScreen::~VirtualScreen() {
    if (x) XCloseDisplay(x);
    if (server.pid > 0 && !server.wait_status) {
        ::kill(server.pid, SIGTERM);
        for (int i = 0; i < 200 && !poll_exit(server); ++i) std::this_thread::sleep_for(10ms);
    }
}

Result<std::unique_ptr<VirtualScreen>> start_virtual_screen(uint32_t width, uint32_t height,
                                                            const std::vector<std::string>& server_args) {
    // Xvfb picks a free display number and writes it to this pipe once it accepts connections.
    int fds[2];
    if (::pipe(fds) != 0) return make_error("pipe failed");
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    SpawnOptions o;
    o.argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]),
              "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
              "-noreset"};
    o.argv.insert(o.argv.end(), server_args.begin(), server_args.end());
    auto screen = std::make_unique<VirtualScreen>();
    screen->width = width;
    screen->height = height;
    auto server = spawn_process(o);
    ::close(fds[1]);
    if (!server) {
        ::close(fds[0]);
        return forward_error(std::move(server.error()));
    }
    screen->server = std::move(*server);
    std::string number;
    const auto deadline = Clock::now() + 20s;
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd pfd{fds[0], POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0) continue;
        char buf[16];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) return make_error("Xvfb did not start");
    screen->display_name = ":" + number.substr(0, number.find('\n'));
    XSetErrorHandler(ignore_x_errors);
    screen->x = XOpenDisplay(screen->display_name.c_str());
    if (!screen->x) return make_error("cannot connect to Xvfb on " + screen->display_name);
    return screen;
}

Result<Rgb8Image> capture_screen(VirtualScreen& screen) {
    Display* x = screen.x;
    const Window root = DefaultRootWindow(x);
    XImage* img = XGetImage(x, root, 0, 0, screen.width, screen.height, AllPlanes, ZPixmap);
    if (!img) return make_error("XGetImage failed");
    Rgb8Image out{screen.width, screen.height, {}};
    // The 24-bit screens hold 32-bit pixels whose channels are whole bytes: those rows are read as
    // bytes. A call a pixel took the polling tests about a quarter of the CPU they share with the
    // client they watch.
    const auto byte_of = [&](unsigned long mask) -> int {
        for (int b = 0; b < 4; ++b)
            if (mask == 0xFFul << (8 * b)) return img->byte_order == LSBFirst ? b : 3 - b;
        return -1;
    };
    const int r = byte_of(img->red_mask), g = byte_of(img->green_mask), b = byte_of(img->blue_mask);
    if (img->bits_per_pixel == 32 && r >= 0 && g >= 0 && b >= 0) {
        out.pixels.resize(size_t{screen.width} * screen.height * 3);
        uint8_t* to = out.pixels.data();
        for (uint32_t yy = 0; yy < screen.height; ++yy) {
            const auto* row = reinterpret_cast<const uint8_t*>(img->data) + size_t{yy} * img->bytes_per_line;
            for (uint32_t xx = 0; xx < screen.width; ++xx, row += 4, to += 3) {
                to[0] = row[r];
                to[1] = row[g];
                to[2] = row[b];
            }
        }
        XDestroyImage(img);
        return out;
    }
    out.pixels.reserve(size_t{screen.width} * screen.height * 3);
    auto channel = [](unsigned long pixel, unsigned long mask) {
        if (!mask) return uint8_t{0};
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        return static_cast<uint8_t>((pixel & mask) >> shift);
    };
    for (uint32_t yy = 0; yy < screen.height; ++yy) {
        for (uint32_t xx = 0; xx < screen.width; ++xx) {
            const unsigned long p = XGetPixel(img, static_cast<int>(xx), static_cast<int>(yy));
            out.pixels.push_back(channel(p, img->red_mask));
            out.pixels.push_back(channel(p, img->green_mask));
            out.pixels.push_back(channel(p, img->blue_mask));
        }
    }
    XDestroyImage(img);
    return out;
}

// Each step of a play case saves its picture before the next step starts: an encoder built with
// the checked build took 0.4 s a picture on the client's cores; libpng's fast mode takes a quarter
// of that, for files a quarter larger.
Status write_png(const std::filesystem::path& path, const Rgb8Image& image) {
    if (image.pixels.size() != size_t{image.width} * image.height * 3) return make_error("PNG: not an RGB picture");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGB;
    png.flags = PNG_IMAGE_FLAG_FAST;
    const auto stride = static_cast<png_int_32>(image.width * 3);
    // Encoded once into room for the largest outcome: asking for the size first compresses the
    // picture twice, and the play cases save one at every step.
    std::vector<uint8_t> encoded(PNG_IMAGE_PNG_SIZE_MAX(png));
    png_alloc_size_t size = encoded.size();
    if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, image.pixels.data(), stride, nullptr))
        return make_error(std::string("PNG encoding failed: ") + png.message);
    encoded.resize(size);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return write_file_atomic(path, std::span<const uint8_t>(encoded));
}

std::vector<std::pair<WindowHandle, std::string>> find_windows(VirtualScreen& screen, std::string_view title,
                                                               bool prefix) {
    std::vector<std::pair<WindowHandle, std::string>> out;
    Display* x = screen.x;
    Window root_ret = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root_ret, &parent, &children, &count)) return out;
    for (unsigned int i = 0; i < count; ++i) {
        const std::string t = window_title(x, children[i]);
        if (prefix ? t.starts_with(title) : t == title) out.emplace_back(children[i], t);
    }
    if (children) XFree(children);
    return out;
}

bool window_viewable(VirtualScreen& screen, WindowHandle window) {
    XWindowAttributes a{};
    return XGetWindowAttributes(screen.x, window, &a) && a.map_state == IsViewable;
}

Box window_box(VirtualScreen& screen, WindowHandle window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(screen.x, window, &a)) return {};
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(screen.x, window, DefaultRootWindow(screen.x), 0, 0, &x, &y, &child)) return {};
    return {x, y, x + a.width, y + a.height};
}

void request_window_close(VirtualScreen& screen, WindowHandle window) {
    Display* x = screen.x;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &e);
    XFlush(x);
}

ClientWindow::~ClientWindow() {
    if (x) XCloseDisplay(x);
}

Result<std::unique_ptr<ClientWindow>> open_client_window(const VirtualScreen& screen, const std::string& title) {
    auto out = std::make_unique<ClientWindow>();
    out->x = XOpenDisplay(screen.display_name.c_str());
    if (!out->x) return make_error("cannot connect to Xvfb on " + screen.display_name);
    Display* x = out->x;
    const Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 100, 0, 0, 0);
    out->window = w;
    XChangeProperty(x, w, XInternAtom(x, "_NET_WM_NAME", False), XInternAtom(x, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    Atom delete_window = XInternAtom(x, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(x, w, &delete_window, 1);
    XMapWindow(x, w);
    XSync(x, False);
    return out;
}

bool close_requested(ClientWindow& window, Clock::duration timeout) {
    Display* x = window.x;
    const Atom delete_window = XInternAtom(x, "WM_DELETE_WINDOW", False);
    const auto deadline = Clock::now() + timeout;
    do {
        XSync(x, False);
        XEvent e{};
        while (XCheckTypedWindowEvent(x, window.window, ClientMessage, &e))
            if (static_cast<Atom>(e.xclient.data.l[0]) == delete_window) return true;
        std::this_thread::sleep_for(10ms);
    } while (Clock::now() < deadline);
    return false;
}

std::filesystem::path build_dir() { return ZO_BUILD_DIR; }
std::filesystem::path source_dir() { return ZO_SOURCE_DIR; }

Status stage_client(const std::filesystem::path& dest, const std::optional<std::filesystem::path>& packs,
                    bool offline) {
    SpawnOptions o;
    o.argv = {(source_dir() / "scripts" / "stage-client").string()};
    if (offline) o.argv.push_back("--offline");
    o.argv.push_back(build_dir().string());
    o.argv.push_back(dest.string());
    if (packs) o.argv.push_back(packs->string());
    o.stderr_path = dest.parent_path() / "stage.log";
    auto child = spawn_process(o);
    if (!child) return forward_error(std::move(child.error()));
    const auto deadline = Clock::now() + 60s;
    while (!poll_exit(*child) && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    if (!child->wait_status || shell_status(*child->wait_status) != 0)
        return make_error("scripts/stage-client failed: " + read_text_file(o.stderr_path));
    return {};
}

std::string read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool single_client_lock_free(const std::filesystem::path& lock_file) {
    const int fd = ::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);  // closing lets go of a lock taken here
    return free;
}

}  // namespace zo::e2e

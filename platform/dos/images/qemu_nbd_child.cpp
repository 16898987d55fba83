// SPDX-License-Identifier: Apache-2.0
#include "qemu_nbd_child.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "doscalls.h"
#include "file_io.h"
#include "machine_errors.h"
#include "nbd_library.h"

extern char **environ;

namespace dos {

namespace {

// The kernel's parent-death signal follows the thread that forked, not the process: a
// child forked by a thread that ends would be killed with it. Every child is therefore
// forked by this one thread, which is never ended; its state is never freed, so it
// outlives the static destructors that run at exit. A forked copy of Tarvin has no such
// thread and starts its own.
class LastingThread {
public:
    static LastingThread &Instance()
    {
        static const bool forgottenInChildren = ::pthread_atfork(nullptr, nullptr, [] { instance = nullptr; }) == 0;
        (void)forgottenInChildren;
        std::lock_guard<std::mutex> guard(creation);
        if (!instance)
            instance = new LastingThread;
        return *instance;
    }

    void run(const std::function<void()> &task)
    {
        std::lock_guard<std::mutex> one(callers_);
        std::unique_lock<std::mutex> lock(mutex_);
        task_ = &task;
        wake_.notify_all();
        wake_.wait(lock, [this] { return task_ == nullptr; });
    }

private:
    LastingThread()
    {
        std::thread([this] { serve(); }).detach();
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return task_ != nullptr; });
            (*task_)();
            task_ = nullptr;
            wake_.notify_all();
        }
    }

    static inline LastingThread *instance = nullptr;
    static inline std::mutex creation;
    std::mutex callers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    const std::function<void()> *task_ = nullptr;
};

// A private folder for the socket: only we can reach it, and its name is ours.
std::string MakeSocketFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && runtime[0] == '/' ? runtime : "/tmp";
    if (base.size() > 60)
        base = "/tmp";
    std::string pattern = base + "/tarvin-nbd-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return "";
    return pattern;
}

// The socket listening on `socketPath`; none where it cannot be had.
UniqueFd ListenOn(const std::string &socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof(address.sun_path))
        return UniqueFd();
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.valid() &&
        (::bind(fd.get(), reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || ::listen(fd.get(), 1) != 0))
        fd.reset();
    return fd;
}

// What the child needs, made before the fork: after it only async-signal-safe calls.
struct ChildPlan {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;  // the last entry is LISTEN_PID, filled in by the child
    std::vector<char *> argv, envp;
    int listenFd = -1;
    int errors = -1;
    pid_t parent = 0;

    void seal()
    {
        for (std::string &a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string &e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
};

constexpr int kListenFd = 3;  // where socket activation hands over its first socket
constexpr char kListenPid[] = "LISTEN_PID=";

bool IsActivationVariable(const char *entry)
{
    return std::strncmp(entry, "LISTEN_", 7) == 0;
}

std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> environment;
    for (char **entry = environ; entry && *entry; ++entry)
        if (!IsActivationVariable(*entry))
            environment.emplace_back(*entry);
    environment.emplace_back("LISTEN_FDS=1");
    environment.emplace_back(std::string(kListenPid) + std::string(20, '\0'));
    return environment;
}

void WriteNumber(char *out, long value)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0)
        *out++ = digits[--n];
    *out = '\0';
}

[[noreturn]] void BecomeServer(ChildPlan &plan)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != plan.parent)
        ::_exit(126);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(plan.errors, 1) < 0 || ::dup2(plan.errors, 2) < 0 ||
        ::dup2(plan.listenFd, kListenFd) < 0)
        ::_exit(126);
    if (plan.listenFd == kListenFd)
        ::fcntl(kListenFd, F_SETFD, 0);
    ::syscall(SYS_close_range, kListenFd + 1, ~0u, 0);
    char *listenPid = plan.envp[plan.envp.size() - 2];
    WriteNumber(listenPid + sizeof(kListenPid) - 1, long(::getpid()));
    ::execve(plan.argv[0], plan.argv.data(), plan.envp.data());
    ::_exit(127);
}

pid_t ForkServer(ChildPlan &plan)
{
    pid_t pid = -1;
    LastingThread::Instance().run([&] {
        pid = ::fork();
        if (pid == 0)
            BecomeServer(plan);
    });
    return pid;
}

std::string ReadAll(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return "";
    std::string text(size_t(std::min<off_t>(st.st_size, 64 * 1024)), '\0');
    return ReadFully(fd, text.data(), text.size(), 0) == 0 ? text : "";
}

// Asks the child to end, which lets it close the image cleanly; one that does not end
// within a while (stopped, or stuck in the kernel) is killed.
void End(pid_t pid)
{
    constexpr int kPolls = 200;
    constexpr auto kPoll = std::chrono::milliseconds(10);
    ::kill(pid, SIGTERM);
    for (int i = 0; i < kPolls; ++i) {
        const pid_t ended = ::waitpid(pid, nullptr, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR))
            return;
        std::this_thread::sleep_for(kPoll);
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::string FindProgram(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string candidate = folder + "/" + name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

bool IsSameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

namespace {

// Calls `visit` with what each descriptor of process `pid` refers to until it returns
// false; false when that happened or the process's descriptors cannot be read.
template <typename Visit>
bool EveryDescriptor(pid_t pid, Visit visit)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR *descriptors = ::opendir(folder.c_str());
    if (!descriptors)
        return false;
    bool all = true;
    while (const dirent *entry = all ? ::readdir(descriptors) : nullptr) {
        struct stat st;
        if (entry->d_name[0] != '.' && ::stat((folder + "/" + entry->d_name).c_str(), &st) == 0)
            all = visit(st);
    }
    ::closedir(descriptors);
    return all;
}

}  // namespace

bool QemuNbdChild::holds(const struct stat &file) const
{
    return pid_ > 0 && !EveryDescriptor(pid_, [&](const struct stat &st) { return !IsSameFile(st, file); });
}

bool QemuNbdChild::holdsOnly(const std::vector<struct stat> &files) const
{
    struct stat errors;
    if (pid_ <= 0 || ::fstat(errors_.get(), &errors) != 0)
        return false;
    return EveryDescriptor(pid_, [&](const struct stat &st) {
        if (!S_ISBLK(st.st_mode) && !S_ISREG(st.st_mode))
            return true;
        if (IsSameFile(st, errors))
            return true;
        return std::any_of(files.begin(), files.end(), [&](const struct stat &f) { return IsSameFile(st, f); });
    });
}

QemuNbdChild::~QemuNbdChild()
{
    if (pid_ > 0)
        End(pid_);
}

Status QemuNbdChild::start(nbd_handle *handle, const std::string &image, const char *format, bool readOnly)
{
    ChildPlan plan;
    const std::string server = FindProgram("qemu-nbd");
    if (server.empty())
        return Status::Code(MACHINE_ERROR_NO_QEMU_NBD);
    // The format is always named, so qemu never guesses it from the content; the path is
    // absolute, so it can be neither an option nor a protocol prefix.
    plan.arguments = {server, std::string("--format=") + format};
    if (readOnly)
        plan.arguments.push_back("--read-only");
    plan.arguments.push_back("--");
    plan.arguments.push_back(image);
    plan.environment = ChildEnvironment();
    plan.seal();
    plan.parent = ::getpid();

    const std::string folder = MakeSocketFolder();
    if (folder.empty())
        return Status::Code(MACHINE_ERROR_NBD_REFUSED);
    const std::string socketPath = folder + "/nbd.sock";
    UniqueFd listener = ListenOn(socketPath);
    errors_.reset(::memfd_create("qemu-nbd errors", MFD_CLOEXEC));
    plan.listenFd = listener.get();
    plan.errors = errors_.get();
    if (listener.valid() && errors_.valid())
        pid_ = ForkServer(plan);
    listener.reset();
    const bool connected = pid_ > 0 && Nbd().connectUnix(handle, socketPath.c_str()) == 0;
    ::unlink(socketPath.c_str());
    ::rmdir(folder.c_str());
    if (connected)
        return Status::Ok();
    return pid_ > 0 ? refusal() : Status::Code(MACHINE_ERROR_NBD_REFUSED);
}

Status QemuNbdChild::refusal()
{
    End(pid_);
    pid_ = -1;
    const std::string said = ReadAll(errors_.get());
    if (said.find("Failed to get") != std::string::npos && said.find("lock") != std::string::npos)
        return Status::Code(MACHINE_ERROR_IMAGE_IN_USE);
    return Status::Code(MACHINE_ERROR_NBD_REFUSED);
}

}  // namespace dos

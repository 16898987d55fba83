// SPDX-License-Identifier: Apache-2.0
#include "nbd_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <thread>

// The process environment, handed unchanged to every program Spawn starts.
extern char **environ;

namespace kelmortest {

namespace {

bool OnPath(const std::string &program)
{
    // An unset PATH is treated as empty, so no program is found on it.
    const char *path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    // Empty PATH entries are skipped rather than taken as the current directory; the program
    // counts as found when an entry holds an executable file of that name.
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

pid_t Spawn(const std::vector<std::string> &argv, int output)
{
    // The child's stdin always reads /dev/null; with a negative `output`, stdout and stderr are
    // inherited from this process.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0) {
        // The duplicates made on fds 1 and 2 do not carry close-on-exec, so a pipe end opened with
        // O_CLOEXEC still reaches the program as its output.
        posix_spawn_file_actions_adddup2(&actions, output, 1);
        posix_spawn_file_actions_adddup2(&actions, output, 2);
    }
    // The pointers refer into `argv`'s strings, which stay alive until posix_spawnp returns.
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp looks args[0] up on PATH; a failure to start gives -1 rather than a pid.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Listening, not only bound: the socket file appears before the server listens on it.
bool ConnectsUnix(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that would not fit sun_path with its terminating NUL is treated as not connectable.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

bool Connects(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

std::string MissingPrograms(const std::vector<std::string> &programs)
{
    std::string missing;
    for (const std::string &p : programs)
        if (!OnPath(p))
            missing += (missing.empty() ? "" : ", ") + p;
    return missing.empty() ? "" : "not installed: " + missing;
}

int RunProgram(const std::vector<std::string> &argv, std::string *output)
{
    // Both pipe ends are close-on-exec, so the child keeps only the write end it gets as fds 1 and
    // 2.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    // The parent closes its copy of the write end so read() sees end of file once the child exits;
    // if Spawn failed, read returns 0 at once.
    const pid_t pid = Spawn(argv, pipeFds[1]);
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    // The pipe is drained even when `output` is null, so a child writing a lot never blocks on a
    // full pipe.
    while ((n = ::read(pipeFds[0], buffer, sizeof(buffer))) > 0)
        if (output)
            output->append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    // A program killed by a signal reports -1, the same as a failure to start or reap it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ConvertImage(const std::string &from, const std::string &to, const std::string &format, const std::string &options)
{
    // The input is read as raw; only a raw output drops "-f raw" from the command.
    std::vector<std::string> argv = {"qemu-img", "convert", "-f", "raw", "-O", format};
    if (format == "raw")
        argv = {"qemu-img", "convert", "-O", "raw"};
    if (!options.empty()) {
        argv.push_back("-o");
        argv.push_back(options);
    }
    argv.push_back(from);
    argv.push_back(to);
    return RunProgram(argv) == 0;
}

std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string &command)
{
    std::vector<pid_t> children;
    DIR *proc = ::opendir("/proc");
    // If /proc cannot be opened the loop never runs and the result is empty.
    while (dirent *entry = proc ? ::readdir(proc) : nullptr) {
        // Entries that are not numbers, such as "self", give 0 from atoi and are skipped.
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line, name;
        pid_t ppid = -1;
        while (std::getline(status, line)) {
            if (line.rfind("Name:\t", 0) == 0)
                name = line.substr(6);
            else if (line.rfind("PPid:\t", 0) == 0)
                ppid = pid_t(std::atoi(line.c_str() + 6));
        }
        if (ppid == parent && name == command)
            children.push_back(pid);
    }
    if (proc)
        ::closedir(proc);
    return children;
}

std::string CommandLineOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Arguments in cmdline are NUL-terminated, so the result also ends in a space, e.g. "a\0b\0"
    // becomes "a b ".
    for (char &c : all)
        if (c == '\0')
            c = ' ';
    return all;
}

namespace {

// The state letter of /proc/PID/status ('R', 'S', 'T', 'Z', ...), or 0 when it is gone.
char StateOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("State:\t", 0) == 0 && line.size() > 7)
            return line[7];
    return 0;
}

bool WaitForState(pid_t pid, const std::string &states)
{
    // 500 polls 10 ms apart give a limit of about 5 s.
    for (int i = 0; i < 500; ++i) {
        if (states.find(StateOf(pid)) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

// The set is "Z" plus a NUL byte, since StateOf returns 0 once the status file is gone.
bool ProcessGone(pid_t pid) { return WaitForState(pid, std::string("Z") + '\0'); }

bool ProcessStopped(pid_t pid) { return WaitForState(pid, "T"); }

BackgroundServer::BackgroundServer(const std::vector<std::string> &argv, const std::string &readyPath, int port)
{
    // The server's stdout and stderr are discarded.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_ = Spawn(argv, null);
    ::close(null);
    // Polls for up to 5 s; ready_ stays false if Spawn failed or the server never accepted a
    // connection.
    for (int i = 0; pid_ > 0 && i < 500 && !ready_; ++i) {
        ready_ = readyPath.empty() ? Connects(port) : ConnectsUnix(readyPath);
        if (!ready_)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

BackgroundServer::~BackgroundServer() { kill(); }

void BackgroundServer::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // With pid_ at -1, a second kill() and the destructor do nothing.
    pid_ = -1;
}

int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    // Binding port 0 lets the kernel choose a free port, which getsockname reports; the socket is
    // closed before returning, and 0 means no port was found.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace kelmortest

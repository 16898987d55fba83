// SPDX-License-Identifier: Apache-2.0
#include "udisks_access.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>

#include <cstring>

namespace {

constexpr char kService[] = "org.freedesktop.UDisks2";
constexpr char kManagerPath[] = "/org/freedesktop/UDisks2/Manager";
constexpr char kManagerInterface[] = "org.freedesktop.UDisks2.Manager";
constexpr char kBlockInterface[] = "org.freedesktop.UDisks2.Block";

// Long enough for the user to read the prompt and type a password.
constexpr uint64_t kAnswerTimeoutUs = 5ull * 60 * 1000 * 1000;

// The policy would have asked the user had the call allowed it: UDisks2's own name, and
// the bus's general one.
bool NeedsPrompt(const char *errorName)
{
    return errorName && (std::strcmp(errorName, "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain") == 0 ||
                         std::strcmp(errorName, "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") == 0);
}

bool IsRefusal(const char *errorName)
{
    constexpr char kNotAuthorized[] = "org.freedesktop.UDisks2.Error.NotAuthorized";
    return errorName && (std::strncmp(errorName, kNotAuthorized, sizeof kNotAuthorized - 1) == 0 ||
                         std::strcmp(errorName, "org.freedesktop.DBus.Error.AccessDenied") == 0);
}

// The bus, its call error and its replies, each released when this goes.
struct Call {
    sd_bus *bus = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message *resolved = nullptr;
    sd_bus_message *opened = nullptr;
    ~Call()
    {
        sd_bus_message_unref(opened);
        sd_bus_message_unref(resolved);
        sd_bus_error_free(&error);
        sd_bus_flush_close_unref(bus);
    }
};

SystemDiskAccess Failure(const Call &call, int rc, const char *what)
{
    SystemDiskAccess access;
    access.needsPrompt = NeedsPrompt(call.error.name);
    access.refused = !access.needsPrompt && IsRefusal(call.error.name);
    if (call.error.message)
        access.error = call.error.message;
    else if (call.error.name)
        access.error = call.error.name;
    else
        access.error = std::string(what) + ": " + std::strerror(-rc);
    return access;
}

}  // namespace

// The request comes before any window exists and blocks until the user has answered,
// so a plain synchronous call on a connection of its own is all it needs.
SystemDiskAccess OpenThroughDiskService(const std::string &path, bool readOnly, PermissionPrompt prompt)
{
    Call call;
    int rc = sd_bus_open_system(&call.bus);
    if (rc < 0)
        return Failure(call, rc, "no connection to the system bus");
    // Without a prompt the bus's own timeout is plenty: nobody is typing a password.
    if (prompt == PermissionPrompt::Allowed) {
        sd_bus_set_allow_interactive_authorization(call.bus, 1);
        sd_bus_set_method_call_timeout(call.bus, kAnswerTimeoutUs);
    }

    rc = sd_bus_call_method(call.bus, kService, kManagerPath, kManagerInterface, "ResolveDevice", &call.error,
                            &call.resolved, "a{sv}a{sv}", 1, "path", "s", path.c_str(), 0);
    if (rc < 0)
        return Failure(call, rc, "the disk service does not answer");
    const char *object = nullptr;
    if (sd_bus_message_enter_container(call.resolved, 'a', "o") < 0 ||
        sd_bus_message_read(call.resolved, "o", &object) <= 0 || !object) {
        SystemDiskAccess access;
        access.error = "the disk service does not know the device";
        return access;
    }

    // A write open claims the device, as every write open of ours does; reading needs no
    // claim and must not keep the system from mounting it.
    if (readOnly)
        rc = sd_bus_call_method(call.bus, kService, object, kBlockInterface, "OpenDevice", &call.error, &call.opened,
                                "sa{sv}", "r", 0);
    else
        rc = sd_bus_call_method(call.bus, kService, object, kBlockInterface, "OpenDevice", &call.error, &call.opened,
                                "sa{sv}", "rw", 1, "flags", "i", int(O_EXCL));
    if (rc < 0)
        return Failure(call, rc, "the disk service did not open the device");
    int fd = -1;
    SystemDiskAccess access;
    if (sd_bus_message_read(call.opened, "h", &fd) <= 0 || fd < 0) {
        access.error = "the disk service sent no descriptor";
        return access;
    }
    // The reply owns the descriptor it carries.
    access.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (access.fd < 0)
        access.error = "cannot keep the descriptor";
    return access;
}

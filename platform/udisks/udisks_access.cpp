#include "udisks_access.h"

#include <fcntl.h>
#include <memory>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kManagerPath = QStringLiteral("/org/freedesktop/UDisks2/Manager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.UDisks2.Manager");
const QString kBlockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kConnectionName = QStringLiteral("tarvin-disk-service");

// Long enough for the user to read the prompt and type a password.
constexpr int kAnswerTimeoutMs = 5 * 60 * 1000;

bool IsRefusal(const QString &errorName)
{
    return errorName.startsWith(QStringLiteral("org.freedesktop.UDisks2.Error.NotAuthorized")) ||
           errorName == QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
}

// Qt D-Bus wants an application object; the machine is set up before the windows exist,
// so one lives for the length of the request when there is none yet.
std::unique_ptr<QCoreApplication> ApplicationForRequest()
{
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "tarvin";
    static char *argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

QDBusMessage Call(const QDBusConnection &bus, QDBusMessage request)
{
    request.setInteractiveAuthorizationAllowed(true);
    return QDBusConnection(bus).call(request, QDBus::Block, kAnswerTimeoutMs);
}

SystemDiskAccess Failure(const QDBusMessage &reply)
{
    SystemDiskAccess access;
    access.refused = IsRefusal(reply.errorName());
    access.error = reply.errorMessage().isEmpty() ? reply.errorName().toStdString() : reply.errorMessage().toStdString();
    return access;
}

SystemDiskAccess Request(const QDBusConnection &bus, const std::string &path, bool readOnly)
{
    QDBusMessage resolve = QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface,
                                                          QStringLiteral("ResolveDevice"));
    QVariantMap spec;
    spec.insert(QStringLiteral("path"), QString::fromStdString(path));
    resolve << spec << QVariantMap();
    const QDBusMessage resolved = Call(bus, resolve);
    if (resolved.type() != QDBusMessage::ReplyMessage)
        return Failure(resolved);
    QList<QDBusObjectPath> objects;
    if (!resolved.arguments().isEmpty())
        objects = qdbus_cast<QList<QDBusObjectPath>>(resolved.arguments().first());
    if (objects.isEmpty()) {
        SystemDiskAccess access;
        access.error = "the disk service does not know the device";
        return access;
    }

    QDBusMessage open = QDBusMessage::createMethodCall(kService, objects.first().path(), kBlockInterface,
                                                       QStringLiteral("OpenDevice"));
    QVariantMap options;
    // A write open claims the device, as every write open of ours does; reading needs no
    // claim and must not keep the system from mounting it.
    if (!readOnly)
        options.insert(QStringLiteral("flags"), int(O_EXCL));
    open << QString::fromLatin1(readOnly ? "r" : "rw") << options;
    const QDBusMessage opened = Call(bus, open);
    if (opened.type() != QDBusMessage::ReplyMessage)
        return Failure(opened);
    SystemDiskAccess access;
    const auto descriptor = opened.arguments().isEmpty()
                                ? QDBusUnixFileDescriptor()
                                : qdbus_cast<QDBusUnixFileDescriptor>(opened.arguments().first());
    if (!descriptor.isValid()) {
        access.error = "the disk service sent no descriptor";
        return access;
    }
    access.fd = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    if (access.fd < 0)
        access.error = "cannot keep the descriptor";
    return access;
}

}  // namespace

SystemDiskAccess OpenThroughDiskService(const std::string &path, bool readOnly)
{
    const auto application = ApplicationForRequest();
    SystemDiskAccess access;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, kConnectionName);
        if (bus.isConnected())
            access = Request(bus, path, readOnly);
        else
            access.error = "no connection to the system bus";
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
    return access;
}

/*
 * Reads the AT-SPI accessibility tree over D-Bus. connect asks the session bus for the
 * accessibility bus's address and opens a separate connection, m_bus, which application, children,
 * facts and tree then use. connect has to succeed first; otherwise every later call fails and
 * answers with empty results. application finds an application's root among the registry root's
 * children by matching the process that owns its bus name. tree walks down from there level by
 * level, deduplicating objects and stopping at fixed limits on depth and count.
 */
#include "tests/desktop/accessibility_bus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSet>

namespace {

const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString RegistryService = QStringLiteral("org.a11y.atspi.Registry");
const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString NullPath = QStringLiteral("/org/a11y/atspi/null");
constexpr int CallTimeoutMs = 5000;
// A window of this program has a few hundred objects, nested a dozen deep.
constexpr int MostObjects = 5000;
constexpr int DeepestLevel = 40;

// Each call blocks for up to CallTimeoutMs; a timeout or error comes back as an error message,
// which callers treat as no answer.
QDBusMessage Call(const QDBusConnection& bus, const AccessibleObject& object,
                  const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(object.Service, object.Path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, CallTimeoutMs);
}

QString StringReply(const QDBusMessage& reply) {
    // An error or an empty reply gives an empty string, so a failed call looks the same as an
    // empty name or role.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // A property comes wrapped in a variant; a method's answer does not.
    const QVariant value = reply.arguments().first();
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return value.value<QDBusVariant>().variant().toString();
    return value.toString();
}

} // namespace

bool AccessibilityBus::connect(QString* error) {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, CallTimeoutMs);
    const QString address = StringReply(reply);
    if (address.isEmpty()) {
        *error = QStringLiteral("no accessibility bus on the session bus: ") + reply.errorMessage();
        return false;
    }
    m_bus = QDBusConnection::connectToBus(address, QStringLiteral("accessibility"));
    if (!m_bus.isConnected()) {
        *error = QStringLiteral("cannot connect to the accessibility bus at ") + address;
        return false;
    }
    return true;
}

AccessibleObject AccessibilityBus::application(qint64 pid) {
    for (const AccessibleObject& application : children({RegistryService, RootPath})) {
        // The daemon of the accessibility bus is asked which process owns each application's bus
        // name; an application whose owner cannot be found is skipped.
        const auto owner = m_bus.interface()->servicePid(application.Service);
        if (owner.isValid() && qint64(owner.value()) == pid)
            return application;
    }
    return {};
}

QList<AccessibleObject> AccessibilityBus::children(const AccessibleObject& object) {
    const QDBusMessage reply =
        Call(m_bus, object, AccessibleInterface, QStringLiteral("GetChildren"));
    QList<AccessibleObject> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    // a(so): the bus name and the path of each child.
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    // Reading stops at MostObjects children even if the array holds more.
    while (!list.atEnd() && found.size() < MostObjects) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        list >> service >> path;
        list.endStructure();
        // A child at the null path stands for no object and is dropped.
        if (path.path() != NullPath)
            found.append({service, path.path()});
    }
    list.endArray();
    return found;
}

AccessibleFacts AccessibilityBus::facts(const AccessibleObject& object) {
    auto property = [&](const char* name) {
        return StringReply(Call(m_bus, object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("Get"),
                                {AccessibleInterface, QString::fromLatin1(name)}));
    };
    // Three blocking calls per object: Name and Description are read as properties, the role
    // through GetRoleName.
    return {property("Name"),
            StringReply(Call(m_bus, object, AccessibleInterface, QStringLiteral("GetRoleName"))),
            property("Description")};
}

QList<AccessibleObject> AccessibilityBus::tree(const AccessibleObject& root) {
    QList<AccessibleObject> all = {root};
    // Objects are keyed by service and path joined without a separator.
    QSet<QString> seen = {root.Service + root.Path};
    QList<AccessibleObject> level = {root};
    // Breadth-first: each pass reads the children of the previous level. With DeepestLevel 40,
    // passes 0 to 39 run, so objects down to 40 levels below the root are included.
    for (int depth = 0; depth < DeepestLevel && !level.isEmpty(); ++depth) {
        QList<AccessibleObject> next;
        for (const AccessibleObject& object : level) {
            for (const AccessibleObject& child : children(object)) {
                // The count is checked before duplicates, so the walk returns as soon as it holds
                // MostObjects objects, even in mid-level.
                if (all.size() >= MostObjects)
                    return all;
                if (seen.contains(child.Service + child.Path))
                    continue;
                seen.insert(child.Service + child.Path);
                all.append(child);
                next.append(child);
            }
        }
        level = next;
    }
    return all;
}

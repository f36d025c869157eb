#pragma once
// The accessibility bus (AT-SPI) read from outside the program, as a screen
// reader reads it: the bus's address from the session bus, the applications
// the registry holds, and for each accessible object its name, its role and
// its description.

#include <QDBusConnection>
#include <QList>
#include <QString>

// One accessible object: the bus name of its application and its path.
struct AccessibleObject {
    QString Service;
    QString Path;
};

// What a screen reader learns of one object.
struct AccessibleFacts {
    QString Name;
    QString Role; // the role's name, as the screen reader says it ("check box")
    QString Description;
};

class AccessibilityBus {
public:
    // Asks the session bus for the accessibility bus (starting it, as a
    // desktop does at login) and connects to it; false when it cannot.
    bool connect(QString* error);

    // The root object of the application run by process `pid`, once it has
    // joined the registry; empty Service when it has not.
    AccessibleObject application(qint64 pid);

    QList<AccessibleObject> children(const AccessibleObject& object);
    AccessibleFacts facts(const AccessibleObject& object);

    // Every object under `root`, root included, to a bounded depth and count.
    QList<AccessibleObject> tree(const AccessibleObject& root);

private:
    QDBusConnection m_bus{QString()};
};

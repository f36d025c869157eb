#pragma once
// A print system of a test's own: cupsd listening on a socket in a private
// folder, with one cups-pdf queue that writes each printed job as a PDF file
// into that folder. Nothing of the machine's own print system is used or
// changed, except one configuration file named after the queue, which
// cups-pdf reads only from its fixed folder and which stop() removes.

#include <QString>
#include <QTemporaryDir>

class QProcess;

class PrivatePrintSystem {
public:
    PrivatePrintSystem();
    ~PrivatePrintSystem();
    PrivatePrintSystem(const PrivatePrintSystem&) = delete;
    PrivatePrintSystem& operator=(const PrivatePrintSystem&) = delete;

    // Starts cupsd and makes the queue; empty when done, else why it cannot
    // run here (a missing package, not root, a daemon that would not start).
    QString start();
    // Stops the daemon (the queue stays configured in the private folder).
    void stopDaemon();
    // Stops the daemon and removes what start() made outside the folder.
    void stop();

    // What a client hands the print system's library to reach this daemon.
    QString socket() const;
    QString queue() const { return m_queue; }
    // Where the queue's printed jobs appear.
    QString outputFolder() const;

    // Whether the queue takes jobs (cupsaccept / cupsreject).
    bool setAccepting(bool accepting);
    // Waits until the queue has no job left; false after `seconds`.
    bool waitUntilIdle(int seconds);

private:
    QString path(const QString& name) const;
    QString errorLogTail() const;

    QTemporaryDir m_folder;
    QString m_queue;
    QString m_queueConfig;
    QProcess* m_daemon = nullptr;
};

/*
 * Turns the state of the CUPS print system into Russian messages for the user and edits a Qt
 * printer's CUPS job options. MissingPrinterReason and PrinterRefusalReason query the scheduler
 * and its destinations. LastJobRefusalReason reads the error CUPS recorded for its last call. Each
 * returns an empty string when there is nothing to report. SetReverseOrder rewrites the option
 * list the Qt print engine hands to CUPS.
 */
#include "results/print_system.h"

#include <QPrintEngine>
#include <QPrinter>

#include <cups/cups.h>

namespace {

// The key under which the toolkit's CUPS print engine keeps the options the
// print dialog gives the job (name and value in turn); the toolkit declares
// it only in a private header.
const auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Whether the print system's scheduler answers at all.
bool SchedulerAnswers() {
    // Blocking connect with a 5000 ms timeout, made only to see that a connection can be opened;
    // it is closed straight away.
    http_t* connection = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                      1, 5000, nullptr);
    if (!connection)
        return false;
    httpClose(connection);
    return true;
}

QString SystemWords() {
    // This is the message CUPS keeps for its last call, trimmed; it is empty when CUPS gave none.
    return QString::fromUtf8(cupsLastErrorString()).trimmed();
}

QString WithSystemWords(const QString& reason, const QString& words) {
    return words.isEmpty() ? reason : reason + QStringLiteral("\nСистема печати: ") + words;
}

const QString NotRunning =
    QStringLiteral("Система печати (CUPS) не отвечает: служба печати остановлена или недоступна.");

// The printer's queue name: a printer may be named with an instance
// ("queue/instance"), which only selects saved options.
QByteArray QueueName(const QString& printerName) {
    // For example, "office/duplex" gives the queue "office", and a name without '/' is returned
    // whole.
    return printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
}

} // namespace

QString MissingPrinterReason() {
    if (!SchedulerAnswers())
        return NotRunning;
    cups_dest_t* destinations = nullptr;
    // Only the count is needed, so the list is freed at once; zero destinations means no printer
    // is set up.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
    cupsFreeDests(count, destinations);
    if (count > 0)
        return {};
    return QStringLiteral("В системе печати не настроено ни одного принтера.");
}

QString PrinterRefusalReason(const QString& printerName) {
    if (!SchedulerAnswers())
        return NotRunning;
    cups_dest_t* destination =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, QueueName(printerName).constData(), nullptr);
    // A null destination means CUPS does not know the queue; the system's own words are appended
    // to the message.
    if (!destination)
        return WithSystemWords(
            QStringLiteral("Принтер «%1» не найден в системе печати.").arg(printerName),
            SystemWords());
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", destination->num_options, destination->options);
    // Only an explicit "false" counts as refusing; an absent option is treated as accepting.
    const bool refuses = accepting && qstrcmp(accepting, "false") == 0;
    cupsFreeDests(1, destination);
    if (refuses)
        return QStringLiteral("Принтер «%1» не принимает задания: прием заданий остановлен в "
                              "системе печати.")
            .arg(printerName);
    return {};
}

QString LastJobRefusalReason(const QString& printerName) {
    const ipp_status_t status = cupsLastError();
    // Statuses up to the last successful IPP code mean the last call succeeded, so there is
    // nothing to report.
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    // The system's words are taken once, before the branch below can make any further CUPS call.
    const QString words = SystemWords();
    QString reason;
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        reason = QStringLiteral("Принтер «%1» не принимает задания.").arg(printerName);
        break;
    case IPP_STATUS_ERROR_NOT_FOUND:
        reason = QStringLiteral("Принтер «%1» не найден в системе печати.").arg(printerName);
        break;
    case IPP_STATUS_ERROR_FORBIDDEN:
    // Every refusal of rights or authentication gets the same message.
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        reason =
            QStringLiteral("Система печати не разрешила печать на принтере «%1».").arg(printerName);
        break;
    default:
        // The job may have failed because the scheduler went away meanwhile.
        reason = SchedulerAnswers()
                     ? QStringLiteral("Система печати не приняла задание для принтера «%1».")
                           .arg(printerName)
                     : NotRunning;
        break;
    }
    return WithSystemWords(reason, words);
}

void SetReverseOrder(QPrinter& printer, bool reverse) {
    QPrintEngine* engine = printer.printEngine();
    // The property holds names and values in turn. Every pair named "outputorder" is dropped, so
    // repeated calls never stack the option, and an unpaired last entry is dropped as well.
    const QStringList options = engine->property(CupsOptionsKey).toStringList();
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options.at(i) != QLatin1String("outputorder"))
            kept << options.at(i) << options.at(i + 1);
    }
    // Without reverse, the option is left out, and the order is left to the print system.
    if (reverse)
        kept << QStringLiteral("outputorder") << QStringLiteral("reverse");
    // The list is written back whole and replaces the previous options.
    engine->setProperty(CupsOptionsKey, kept);
}

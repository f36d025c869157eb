/*
 * Turns the tool's arguments into a SearchToolUsage: an action, and either options or an error
 * text. One table of option specifications feeds both the parser and the --help text, so every
 * option listed is one the parser accepts. ReadSearchToolOptions parses the arguments, rejects
 * positional arguments and repeated options, and answers help and version before any other check.
 * It then takes one of two branches. With --batch it checks and fills BatchOptions and refuses the
 * per-request keys. Without --batch it refuses the batch-only options and reads the request
 * through the same field reader a batch row uses.
 */
#include "tools/search-tool/search_options.h"

#include "tools/search-tool/request_fields.h"
#include "tools/search-tool/tool_messages.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

struct OptionSpec {
    const char* Name;
    const char* ValueName; // nullptr: a flag
    const char* Description;
};

// Every option in the order --help lists them.
const std::vector<OptionSpec>& OptionSpecs() {
    // Built once on first call and reused by every parser this file sets up.
    static const std::vector<OptionSpec> specs = {
        {"catalogue", "FILE", "The catalogue file (default: database.mdb)."},
        {"address", "TEXT", "The object's name or address."},
        {"group", "NAME", "Criteria group: full, special or selective."},
        {"subject", "NAME", "Who searches (special group): owner, contractor or designer."},
        {"slope", "TEXT", "Roof slope."},
        {"volume", "TEXT", "Required repair volume."},
        {"thickness", "TEXT", "Thickness of the roof under repair."},
        {"cost", "TEXT", "Maximum admissible cost of repairing 1 m2."},
        {"temperature", "TEXT", "Outdoor air temperature."},
        {"wear", "TEXT", "Physical wear."},
        {"open-fire", nullptr, "Open fire is allowed."},
        {"weighting", nullptr, "The covering may be weighted by a repair layer."},
        {"power-supply", nullptr, "Power supply is at hand."},
        {"internal", "LIST", "Internal criteria that count (selective group), comma-separated."},
        {"external", "LIST", "External factors that count (selective group), comma-separated."},
        {"tables", nullptr, "Add the three matrices of the search to the answer."},
        {"report", "FILE.pdf", "Write the two-page report of the result."},
        {"date", "TEXT", "The report's date (default: today)."},
        {"explain", "FILE.pdf|FILE.svg",
         "Write one page explaining the search: why each variant ranks where it does, why the "
         "others are out, what each would cost."},
        {"batch", "IN", "Answer every request of IN (a file, or - for standard input)."},
        {"format", "jsonl|csv", "The batch format when IN's name does not tell it."},
        {"out", "OUT", "Write the batch answers to OUT (default: standard output)."},
        {"report-dir", "DIR", "Write a report per answered roof of the batch into DIR."},
        {"explain-dir", "DIR", "Write an explanation page per roof of the batch into DIR."},
        {"summary", "FILE.csv|FILE.pdf",
         "Write the season plan of the batch: per technology the roofs where it ranks first, "
         "their area and cost; the roofs no variant fits and why."},
        {"jobs", "N", "Searches of the batch running at once (default: the number of cores)."},
    };
    return specs;
}

// The options that mean something only with --batch. --date is not among them because it also goes
// with --report, and it is checked separately in each branch.
bool IsBatchOnly(const QString& name) {
    return name == QLatin1String("format") || name == QLatin1String("out") ||
           name == QLatin1String("report-dir") || name == QLatin1String("jobs") ||
           name == QLatin1String("explain-dir") || name == QLatin1String("summary");
}

// Each call registers the same set, so the help text and the parser that reads the arguments never
// disagree on names or value names.
void AddOptions(QCommandLineParser& parser) {
    parser.addHelpOption();
    parser.addVersionOption();
    for (const OptionSpec& spec : OptionSpecs()) {
        QCommandLineOption option(QString::fromLatin1(spec.Name),
                                  QString::fromUtf8(spec.Description));
        if (spec.ValueName)
            option.setValueName(QString::fromLatin1(spec.ValueName));
        parser.addOption(option);
    }
}

// Action keeps its default UsageError and Options stays empty, so the returned usage is an error
// with no options.
SearchToolUsage Error(const QString& text) {
    SearchToolUsage usage;
    usage.Error = text;
    return usage;
}

// Chooses by suffix, ignoring case. "roofs.CSV" is CSV, while "-" for standard input or
// "roofs.txt" gives Unknown, which makes --format necessary.
BatchFormat FormatOfName(const QString& path) {
    if (path.endsWith(QLatin1String(".jsonl"), Qt::CaseInsensitive))
        return BatchFormat::JsonLines;
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return BatchFormat::Csv;
    return BatchFormat::Unknown;
}

} // namespace

std::optional<QString> CatalogueFileProblem(const QString& path) {
    // Overwritten in every case that reaches the message below; the initial value only gives the
    // variable a defined state.
    TFileKind kind = TFileKind::Device;
    switch (CatalogueFileKindAt(path)) {
    case TCatalogueFileKind::File:
        return std::nullopt;
    case TCatalogueFileKind::Missing:
    case TCatalogueFileKind::Folder:
        return ToolMessageText(TToolMessage::CatalogueNotFound).arg(path);
    case TCatalogueFileKind::Fifo:
        kind = TFileKind::Fifo;
        break;
    case TCatalogueFileKind::Socket:
        kind = TFileKind::Socket;
        break;
    case TCatalogueFileKind::Device:
        kind = TFileKind::Device;
        break;
    }
    return ToolMessageText(TToolMessage::CatalogueNotAFile).arg(path, FileKindText(kind));
}

QString SearchToolUsageText() {
    return QStringLiteral(
        "usage: zirs-search [--catalogue FILE] [--address TEXT]\n"
        "                   [--group full|special|selective] [--subject "
        "owner|contractor|designer]\n"
        "                   [--slope TEXT] [--volume TEXT] [--thickness TEXT] [--cost TEXT]\n"
        "                   [--temperature TEXT] [--wear TEXT]\n"
        "                   [--open-fire] [--weighting] [--power-supply]\n"
        "                   [--internal LIST] [--external LIST]  (comma-separated indices 0-9 / "
        "0-4 or names; selective only)\n"
        "                   [--tables] [--report FILE.pdf [--date TEXT]] [--explain "
        "FILE.pdf|.svg]\n"
        "       zirs-search --batch IN [--format jsonl|csv] [--out OUT] [--catalogue FILE]\n"
        "                   [--report-dir DIR [--date TEXT]] [--explain-dir DIR]\n"
        "                   [--summary FILE.csv|.pdf] [--jobs N] [--tables]\n"
        "       zirs-search --help | --version\n");
}

QString SearchToolHelpText() {
    QCommandLineParser parser;
    AddOptions(parser);
    // Qt's own help starts with its usage line; ours replaces it.
    const QString qtHelp = parser.helpText();
    const qsizetype options = qtHelp.indexOf(QLatin1String("Options:"));
    QString help = SearchToolUsageText() + QLatin1Char('\n') + qtHelp.mid(options);
    // Five to a line, so the lists fit a terminal.
    const auto list = [](const QStringList& names) {
        QString text;
        for (int i = 0; i < names.size(); ++i) {
            // A line break goes before every fifth entry. The twelve spaces of indent line the
            // continuation up under the first entry after "  internal: " or "  external: ". With
            // seven names the text is "0 a, 1 b, 2 c, 3 d, 4 e," and then, on the next line, "5 f,
            // 6 g".
            if (i > 0)
                text += i % 5 == 0 ? QStringLiteral(",\n            ") : QStringLiteral(", ");
            text += QStringLiteral("%1 %2").arg(i).arg(names.at(i));
        }
        return text;
    };
    help += QStringLiteral("\nCriterion lists take indices or names:\n  internal: ") +
            list(InternalCriterionNames()) + QStringLiteral("\n  external: ") +
            list(ExternalFactorNames()) + QLatin1Char('\n');
    return help;
}

SearchToolUsage ReadSearchToolOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    AddOptions(parser);
    // QCommandLineParser takes the first element as the program name, so one is put in front of
    // the arguments. Unknown options and missing values stop here with Qt's own error text.
    if (!parser.parse(QStringList{QStringLiteral("zirs-search")} + arguments))
        return Error(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return Error(ToolMessageText(TToolMessage::UnexpectedArgument)
                         .arg(parser.positionalArguments().constFirst()));
    // optionNames holds one entry per occurrence, so a name counted twice was given twice. The
    // check runs before help, so "--help --help" is an error too.
    const QStringList given = parser.optionNames();
    for (const QString& name : given) {
        if (given.count(name) > 1)
            return Error(ToolMessageText(TToolMessage::OptionTwice).arg(name));
    }
    SearchToolUsage usage;
    // Help wins over version when both are given, and either one skips every check below.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        usage.Action = SearchToolAction::Help;
        return usage;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        usage.Action = SearchToolAction::Version;
        return usage;
    }

    SearchToolOptions options;
    // Gives nothing for an absent option but an empty text for one given empty. The checks below
    // rely on this to tell a missing --out from "--out=" with no name.
    const auto valueOf = [&](const char* name) {
        const QString key = QString::fromLatin1(name);
        return parser.isSet(key) ? std::optional<QString>(parser.value(key)) : std::nullopt;
    };
    // These four are read before the branch because both a single search and a batch accept them;
    // --report is then refused inside the batch branch.
    if (const auto catalogue = valueOf("catalogue"))
        options.CataloguePath = *catalogue;
    options.PrintTables = parser.isSet(QStringLiteral("tables"));
    options.ReportPath = valueOf("report").value_or(QString());
    options.ReportDate = valueOf("date");

    if (const auto input = valueOf("batch")) {
        BatchOptions batch;
        batch.InputPath = *input;
        // Every request key is refused as an option with --batch, because the request then comes
        // from each row of IN.
        for (const QString& key : RequestTextKeys() + RequestFlagKeys()) {
            if (parser.isSet(key))
                return Error(ToolMessageText(TToolMessage::RowKeyAsOption).arg(key));
        }
        if (parser.isSet(QStringLiteral("report")))
            return Error(ToolMessageText(TToolMessage::ReportWithBatch));
        if (parser.isSet(QStringLiteral("explain")))
            return Error(ToolMessageText(TToolMessage::ExplainWithBatch));
        if (batch.InputPath.isEmpty())
            return Error(ToolMessageText(TToolMessage::BatchNeedsName));
        // An explicit --format wins over the file's suffix and must be exactly jsonl or csv;
        // without it, the suffix decides.
        if (const auto format = valueOf("format")) {
            if (*format == QLatin1String("jsonl"))
                batch.Format = BatchFormat::JsonLines;
            else if (*format == QLatin1String("csv"))
                batch.Format = BatchFormat::Csv;
            else
                return Error(ToolMessageText(TToolMessage::UnknownFormat).arg(*format));
        } else {
            batch.Format = FormatOfName(batch.InputPath);
            if (batch.Format == BatchFormat::Unknown)
                return Error(ToolMessageText(TToolMessage::BatchNeedsFormat).arg(batch.InputPath));
        }
        // The tables can be asked for only with the jsonl batch format.
        if (options.PrintTables && batch.Format == BatchFormat::Csv)
            return Error(ToolMessageText(TToolMessage::TablesNeedJsonLines));
        batch.OutputPath = valueOf("out").value_or(QString());
        if (parser.isSet(QStringLiteral("out")) && batch.OutputPath.isEmpty())
            return Error(ToolMessageText(TToolMessage::OutNeedsName));
        batch.ReportDir = valueOf("report-dir").value_or(QString());
        if (parser.isSet(QStringLiteral("report-dir")) && batch.ReportDir.isEmpty())
            return Error(ToolMessageText(TToolMessage::ReportDirNeedsName));
        // --date only shapes reports, so in a batch it needs --report-dir.
        if (options.ReportDate && batch.ReportDir.isEmpty())
            return Error(ToolMessageText(TToolMessage::DateNeedsReportDir));
        batch.ExplainDir = valueOf("explain-dir").value_or(QString());
        if (parser.isSet(QStringLiteral("explain-dir")) && batch.ExplainDir.isEmpty())
            return Error(ToolMessageText(TToolMessage::ExplainDirNeedsName));
        // Both name their files by the row: one folder would have the one
        // overwrite the other.
        const auto place = [](const QString& path) {
            // Absolute and cleaned, so "out/../plans" and "plans" given from the same working
            // folder compare equal.
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        };
        if (!batch.ExplainDir.isEmpty() && !batch.ReportDir.isEmpty() &&
            place(batch.ExplainDir) == place(batch.ReportDir))
            return Error(ToolMessageText(TToolMessage::ExplainDirIsReportDir));
        batch.SummaryPath = valueOf("summary").value_or(QString());
        if (parser.isSet(QStringLiteral("summary")) && batch.SummaryPath.isEmpty())
            return Error(ToolMessageText(TToolMessage::SummaryNeedsName));
        // The plan is written after the answers: on the same file it would
        // replace them.
        if (!batch.SummaryPath.isEmpty() && !batch.OutputPath.isEmpty() &&
            place(batch.SummaryPath) == place(batch.OutputPath))
            return Error(ToolMessageText(TToolMessage::SummaryIsOut));
        // The default is the core count Qt reports. The qBound below also keeps this default
        // within 1 to 256, so a machine with more cores gets 256.
        batch.Jobs = QThread::idealThreadCount();
        if (const auto jobs = valueOf("jobs")) {
            bool ok = false;
            batch.Jobs = jobs->toInt(&ok);
            // ok is tested first, so an empty text fails before at(0) is read. The digit test
            // turns away text with a leading sign, such as "+4", that toInt would read as a
            // number.
            if (!ok || batch.Jobs < 1 || batch.Jobs > 256 || !jobs->at(0).isDigit())
                return Error(ToolMessageText(TToolMessage::BadJobs).arg(*jobs));
        }
        batch.Jobs = qBound(1, batch.Jobs, 256);
        options.Batch = batch;
        usage.Action = SearchToolAction::Run;
        usage.Options = options;
        return usage;
    }

    // Reached only without --batch, so any batch-only option given here is a usage error.
    for (const QString& name : given) {
        if (IsBatchOnly(name))
            return Error(ToolMessageText(TToolMessage::NeedsBatch).arg(name));
    }
    // Tested before the empty-name check below, so "--date x --report=" reports that the date
    // needs a report rather than that the report needs a name.
    if (options.ReportDate && options.ReportPath.isEmpty())
        return Error(ToolMessageText(TToolMessage::DateNeedsReport));
    if (options.ReportPath.isEmpty() && parser.isSet(QStringLiteral("report")))
        return Error(ToolMessageText(TToolMessage::ReportNeedsName));
    options.ExplainPath = valueOf("explain").value_or(QString());
    if (options.ExplainPath.isEmpty() && parser.isSet(QStringLiteral("explain")))
        return Error(ToolMessageText(TToolMessage::ExplainNeedsName));

    SearchRequestFields fields;
    // Text keys are set only when given, so absent ones stay empty optionals and MakeSearchInputs
    // can tell them from values given as empty text.
    for (const QString& key : RequestTextKeys()) {
        if (parser.isSet(key))
            SetRequestText(fields, key, parser.value(key));
    }
    for (const QString& key : RequestFlagKeys())
        SetRequestFlag(fields, key, parser.isSet(key));
    // The same reader a batch row goes through; its error text becomes the usage error here
    // unchanged.
    auto inputs = MakeSearchInputs(fields);
    if (const auto* error = std::get_if<QString>(&inputs))
        return Error(*error);
    options.Inputs = std::get<SearchInputs>(inputs);
    usage.Action = SearchToolAction::Run;
    usage.Options = options;
    return usage;
}

#include "ui/application.h"

#include "catalogue/catalogue_file.h"
#include "results/print_command.h"
#include "results/results_window.h"
#include "ui/analysis_window.h"
#include "ui/app_icon.h"
#include "ui/data_module.h"
#include "ui/help_window.h"
#include "ui/instance_lock.h"
#include "ui/main_window.h"
#include "ui/splash_window.h"
#include "widgets/windows_fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The standard dialogs (the error box, the report's print and file dialogs)
// speak Russian like the rest of the program, whatever the machine's locale.
void LoadRussianTranslation(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

// Whether the catalogue file is there to start with: an existing file (or a
// link to one) in the working directory. A folder of that name does not
// count; a pipe or a device does, and the first search says what it is.
bool CatalogueFileExists() {
    const TCatalogueFileKind kind = CatalogueFileKindAt(QString::fromLatin1(CatalogueFileName));
    return kind != TCatalogueFileKind::Missing && kind != TCatalogueFileKind::Folder;
}

} // namespace

TApplicationObjects::TApplicationObjects() {
    m_dataModule1 = std::make_unique<TDataModule1>();
    m_form1 = std::make_unique<TForm1>(*m_dataModule1);
    m_form5 = new Tform5();
    m_form4 = new TForm4(m_form1.get());
    m_form2 = std::make_unique<TForm2>();
    m_form6 = std::make_unique<TForm6>();

    TForm1* form1 = m_form1.get();
    TForm4* form4 = m_form4;
    QObject::connect(form1, &TForm1::searchResult, form4, &TForm4::ShowSearchResult);
    QObject::connect(form1, &TForm1::searchStateChanged, m_form2.get(), &TForm2::ShowSearchState);
    QObject::connect(form1, &TForm1::aboutRequested, m_form6.get(), &TForm6::showModal);
    // Closing the main window ends the program, also while the results window
    // is still open.
    QObject::connect(form1, &TForm1::closed, QCoreApplication::instance(), &QCoreApplication::quit);
    // The report reads the main window's fields as they stand when it is made.
    TDataModule1* module = m_dataModule1.get();
    QObject::connect(form4, &TForm4::printRequested, form4, [form1, form4, module] {
        PrintReport(form1->currentInputs(), module->State, form4);
    });
}

void TApplicationObjects::showMainWindow() {
    if (m_form5)
        m_form5->exec();
    m_form1->show();
}

Tform5* TApplicationObjects::Form5() const {
    return m_form5.data();
}

TApplicationObjects::~TApplicationObjects() {
    m_form6.reset();
    m_form2.reset();
    delete m_form5.data();
    m_form1.reset(); // takes the results window with it
    m_dataModule1.reset();
}

void PrepareApplication(QApplication& app) {
    // The title is the program's name, not a display name: on X11 Qt appends
    // the display name to every window title, and each window carries its own
    // caption exactly.
    // The faces first: whatever is drawn before them would settle on a
    // substitute face.
    RegisterWindowsFonts();
    QApplication::setWindowIcon(MakeApplicationIcon());
    LoadRussianTranslation(app);
}

int RunZirs(int argc, char** argv, const std::function<void(TApplicationObjects&)>& started) {
    // Another copy runs: leave without a word. A lock that cannot be made at
    // all (no usable runtime folder) does not keep the program from running.
    if (AcquireInstanceLock(InstanceLockName) == InstanceLockResult::HeldByOther)
        return 0;
    if (!CatalogueFileExists())
        return 0;

    QApplication app(argc, argv);
    PrepareApplication(app);

    TApplicationObjects objects;
    if (started)
        started(objects);
    objects.showMainWindow();
    return app.exec();
}

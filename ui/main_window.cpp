/*
 * Runs the search form. Per-field key filters limit what can be typed. The search button gathers
 * every control into SearchInputs and runs the search against the data module's path and state. It
 * then writes the clamped numbers back and shows a message or an error box, or emits the result
 * with tips. Picking a criteria group or a subject reads the subject list and tick groups into one
 * state, applies the rule and writes the state back. The first showing centres the window, and an
 * accepted close emits closed.
 */
#include "ui/main_window.h"

#include "search/criteria_selection.h"
#include "search/key_filters.h"
#include "search/search_explanation.h"
#include "ui/check_group.h"
#include "ui/data_module.h"
#include "ui/masked_edit.h"
#include "ui/message_boxes.h"
#include "ui/message_dialog.h"
#include "widgets/window_look.h"
#include "widgets/window_placement.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>

namespace {

// The filters of the search library, fitted to the fields.
std::optional<QChar> WholeNumberKey(QChar typed, const TAdvMaskEdit&) {
    // Shared by the four whole-number fields; the typed character alone decides, and the field is
    // not consulted.
    return DBAdvMaskEdit2KeyPress(typed);
}

std::optional<QChar> TemperatureKey(QChar typed, const TAdvMaskEdit&) {
    return DBAdvMaskEdit5KeyPress(typed);
}

// The slope filter also sees the field's text, so whether a key is accepted can depend on what is
// already typed.
std::optional<QChar> SlopeKey(QChar typed, const TAdvMaskEdit& field) {
    return DBAdvMaskEdit1KeyPress(typed, field.text());
}

// The address filter gets the selection or caret start and whether each Shift key is down.
std::optional<QChar> AddressKey(QChar typed, const TAdvMaskEdit& field) {
    return DBAdvMaskEdit7KeyPress(typed, field.selectionOrCaretStart(),
                                  field.shiftKeys().leftDown(), field.shiftKeys().rightDown());
}

// Rewrites a field only when the search changed its text, so an unchanged
// field keeps its caret and undo history.
void SetTextIfChanged(TAdvMaskEdit* field, const QString& text) {
    if (field->text() != text)
        field->setText(text);
}

} // namespace

// Controls are made before the menu, the tab order and the connections, since each later step uses
// the widgets and actions made earlier. The data module is held by reference, so it must outlive
// the window.
TForm1::TForm1(TDataModule1& dataModule, QWidget* parent)
    : SkinnedWindow(ProgramCaption,
                    SystemMenuButton | CloseButton | MaximiseButton | MinimiseButton, parent),
      m_dataModule(dataModule) {
    setObjectName(QStringLiteral("TForm1"));
    setAccessibleDescription(objectName());
    setResizable(true);
    setMinimumSize(143, 36);
    resize(ClientWidth, ClientHeight);
    createControls();
    createMenu();
    setTabOrderOfControls();
    connectControls();
}

TForm1::~TForm1() = default;

void TForm1::connectControls() {
    DBAdvMaskEdit1->setKeyFilter(SlopeKey);
    DBAdvMaskEdit2->setKeyFilter(WholeNumberKey);
    DBAdvMaskEdit3->setKeyFilter(WholeNumberKey);
    DBAdvMaskEdit4->setKeyFilter(WholeNumberKey);
    DBAdvMaskEdit5->setKeyFilter(TemperatureKey);
    DBAdvMaskEdit6->setKeyFilter(WholeNumberKey);
    DBAdvMaskEdit7->setKeyFilter(AddressKey);

    connect(suiButton1, &QPushButton::clicked, this, &TForm1::suiButton1Click);
    // Every pick by the user counts, also picking the item already shown.
    connect(suiComboBox1, &QComboBox::activated, this, &TForm1::suiComboBox1Change);
    connect(suiComboBox2, &QComboBox::activated, this, &TForm1::suiComboBox2Change);
    // Exit goes through close(), so it runs closeEvent and emits closed like the title-bar button.
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    connect(aboutAction, &QAction::triggered, this, &TForm1::aboutRequested);
}

// List indices are taken as they are, so an empty list gives −1. A tick group must not hold more
// items than its tick array.
SearchInputs TForm1::currentInputs() const {
    SearchInputs inputs;
    inputs.Address = DBAdvMaskEdit7->text();
    inputs.CriteriaGroup = suiComboBox1->currentIndex();
    inputs.Subject = suiComboBox2->currentIndex();
    inputs.SlopeText = DBAdvMaskEdit1->text();
    inputs.RepairVolumeText = DBAdvMaskEdit2->text();
    inputs.RoofThicknessText = DBAdvMaskEdit3->text();
    inputs.MaxCostText = DBAdvMaskEdit4->text();
    inputs.AirTemperatureText = DBAdvMaskEdit5->text();
    inputs.WearText = DBAdvMaskEdit6->text();
    inputs.OpenFireAllowed = suiCheckBox1->isChecked();
    inputs.WeightingAllowed = suiCheckBox2->isChecked();
    inputs.PowerSupplyAccess = suiCheckBox3->isChecked();
    for (int i = 0; i < suiCheckGroup1->count(); ++i)
        inputs.InternalTicks[static_cast<std::size_t>(i)] = suiCheckGroup1->isChecked(i);
    for (int i = 0; i < suiCheckGroup2->count(); ++i)
        inputs.ExternalTicks[static_cast<std::size_t>(i)] = suiCheckGroup2->isChecked(i);
    return inputs;
}

// Only the six number fields are written back; the address, the lists and the ticks stay as the
// user left them.
void TForm1::writeBackNumberTexts(const SearchInputs& inputs) {
    SetTextIfChanged(DBAdvMaskEdit1, inputs.SlopeText);
    SetTextIfChanged(DBAdvMaskEdit2, inputs.RepairVolumeText);
    SetTextIfChanged(DBAdvMaskEdit3, inputs.RoofThicknessText);
    SetTextIfChanged(DBAdvMaskEdit4, inputs.MaxCostText);
    SetTextIfChanged(DBAdvMaskEdit5, inputs.AirTemperatureText);
    SetTextIfChanged(DBAdvMaskEdit6, inputs.WearText);
}

// RunSearch may rewrite the number texts in inputs; TCatalogueRowsKept::Yes keeps the catalogue
// rows in the state, where ExplainSearch reads them below.
void TForm1::suiButton1Click() {
    SearchInputs inputs = currentInputs();
    const SearchOutcome outcome =
        RunSearch(inputs, m_dataModule.CataloguePath, m_dataModule.State, TCatalogueRowsKept::Yes);
    // Clamped texts stay in the fields whatever the outcome.
    writeBackNumberTexts(inputs);
    // The analysis window mirrors the state; a search that stopped before the
    // filter left it unchanged, so refreshing it then is harmless.
    emit searchStateChanged(m_dataModule.State);
    switch (outcome.Kind) {
    case SearchOutcomeKind::Message:
        showMessage(outcome.Text);
        break;
    case SearchOutcomeKind::DatabaseError:
        // The error names only the catalogue file, not its full path.
        ShowErrorBox(this, CatalogueErrorText(QFileInfo(m_dataModule.CataloguePath).fileName(),
                                              outcome.Text));
        break;
    case SearchOutcomeKind::Result:
        // A Result outcome with no result in the state emits nothing.
        if (m_dataModule.State.Result) {
            const SearchState& state = m_dataModule.State;
            const auto explanation = ExplainSearch(outcome, inputs, state, state.CatalogueRows);
            // Without an explanation the tips stay default-made, and the result is still emitted.
            const TResultTips tips = explanation
                                         ? ResultTips(*explanation, ShownPlaceCount(*state.Result))
                                         : TResultTips{};
            emit searchResult(*state.Result, inputs, tips);
        }
        break;
    }
}

// Made on first use and parented to this window, then reused for later messages.
void TForm1::showMessage(const QString& text) {
    if (!suiMessageDialog1)
        suiMessageDialog1 = new TsuiMessageDialog(this);
    ShowInformationBox(*suiMessageDialog1, text);
}

namespace {

TCriteriaWindowState ReadCriteriaState(const QComboBox& subjects, const TCheckGroup& internal,
                                       const TCheckGroup& external) {
    TCriteriaWindowState state;
    // Both tick groups share one enabled flag, read from the internal group; WriteCriteriaState
    // sets both from it.
    state.CheckGroupsEnabled = internal.isEnabled();
    state.SubjectListEnabled = subjects.isEnabled();
    state.Subject = subjects.currentIndex();
    for (int i = 0; i < internal.count(); ++i)
        state.InternalTicks[static_cast<std::size_t>(i)] = internal.isChecked(i);
    for (int i = 0; i < external.count(); ++i)
        state.ExternalTicks[static_cast<std::size_t>(i)] = external.isChecked(i);
    return state;
}

void WriteCriteriaState(const TCriteriaWindowState& state, QComboBox& subjects,
                        TCheckGroup& internal, TCheckGroup& external) {
    internal.setEnabled(state.CheckGroupsEnabled);
    external.setEnabled(state.CheckGroupsEnabled);
    subjects.setEnabled(state.SubjectListEnabled);
    // setCurrentIndex does not emit activated, which fires only on user picks, so writing the
    // subject here does not re-enter suiComboBox2Change.
    subjects.setCurrentIndex(state.Subject);
    for (int i = 0; i < internal.count(); ++i)
        internal.setChecked(i, state.InternalTicks[static_cast<std::size_t>(i)]);
    for (int i = 0; i < external.count(); ++i)
        external.setChecked(i, state.ExternalTicks[static_cast<std::size_t>(i)]);
}

} // namespace

// Read, apply, write: the rule sees the current subject and ticks, and everything it changes is
// written back in one pass.
void TForm1::suiComboBox1Change(int group) {
    TCriteriaWindowState state = ReadCriteriaState(*suiComboBox2, *suiCheckGroup1, *suiCheckGroup2);
    ApplyCriteriaGroup(group, state);
    WriteCriteriaState(state, *suiComboBox2, *suiCheckGroup1, *suiCheckGroup2);
}

void TForm1::suiComboBox2Change(int subject) {
    TCriteriaWindowState state = ReadCriteriaState(*suiComboBox2, *suiCheckGroup1, *suiCheckGroup2);
    ApplySubjectPreset(subject, state);
    WriteCriteriaState(state, *suiComboBox2, *suiCheckGroup1, *suiCheckGroup2);
}

void TForm1::centreOnScreen() {
    PlaceCentred(this);
}

// Centring and focusing happen on the first showing only; later hide-and-show cycles keep where
// the window was.
void TForm1::setVisible(bool visible) {
    if (visible && !m_shownOnce && !isVisible()) {
        m_shownOnce = true;
        centreOnScreen();
        // The user types the object's name straight away.
        DBAdvMaskEdit7->setFocus(Qt::OtherFocusReason);
    }
    SkinnedWindow::setVisible(visible);
}

// The base handler may leave the event ignored; closed, which the application objects connect to
// quit, is emitted only for an accepted close.
void TForm1::closeEvent(QCloseEvent* event) {
    SkinnedWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

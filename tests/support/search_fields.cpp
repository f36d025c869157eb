/*
 * Packs and unpacks the main window's six number fields as one "|"-joined text. It also builds
 * whole SearchInputs for tests, either through the window's criteria rules or wide open.
 */
#include "tests/support/search_fields.h"

#include "search/criteria_selection.h"

#include <QStringList>

void SetFields(SearchInputs& inputs, const QString& joined) {
    // value() gives an empty text past the end, so "5|10" sets slope and volume and clears the
    // other four fields; any pieces past the sixth are dropped.
    const QStringList f = joined.split(u'|');
    inputs.SlopeText = f.value(0);
    inputs.RepairVolumeText = f.value(1);
    inputs.RoofThicknessText = f.value(2);
    inputs.MaxCostText = f.value(3);
    inputs.AirTemperatureText = f.value(4);
    inputs.WearText = f.value(5);
}

QString FieldsJoined(const SearchInputs& inputs) {
    return QStringList{inputs.SlopeText,   inputs.RepairVolumeText,   inputs.RoofThicknessText,
                       inputs.MaxCostText, inputs.AirTemperatureText, inputs.WearText}
        .join(u'|');
}

SearchInputs WindowInputs(int group, const QString& fields, const char* conditions, int subject) {
    SearchInputs in;
    SetFields(in, fields);
    // `conditions` needs at least three characters, and any character other than '1' means
    // unticked.
    in.OpenFireAllowed = conditions[0] == '1';
    in.WeightingAllowed = conditions[1] == '1';
    in.PowerSupplyAccess = conditions[2] == '1';
    TCriteriaWindowState window;
    // The group's rules set the ticks first, and then the subject's preset changes them.
    ApplyCriteriaGroup(group, window);
    if (subject != NoSubject)
        ApplySubjectPreset(subject, window);
    in.CriteriaGroup = group;
    in.Subject = window.Subject;
    in.InternalTicks = window.InternalTicks;
    in.ExternalTicks = window.ExternalTicks;
    return in;
}

SearchInputs WideOpenInputs() {
    SearchInputs in;
    in.CriteriaGroup = FullGroup;
    in.SlopeText = QStringLiteral("5");
    in.RepairVolumeText = QStringLiteral("9999");
    in.RoofThicknessText = QStringLiteral("100");
    in.MaxCostText = QStringLiteral("1000000000000");
    in.AirTemperatureText = QStringLiteral("45");
    in.WearText = QStringLiteral("50");
    in.OpenFireAllowed = in.WeightingAllowed = in.PowerSupplyAccess = true;
    // Every criterion is ticked, whatever the group's rules would set.
    in.InternalTicks.fill(true);
    in.ExternalTicks.fill(true);
    return in;
}

/*
 * Maps request keys, as batch rows name them, onto SearchRequestFields and then into SearchInputs.
 * SetRequestText and SetRequestFlag store one raw value per key. MakeSearchInputs later checks the
 * whole set and builds a criteria window state by applying the group, then the subject preset,
 * then the tick lists. Number fields stay text, with full stops turned into commas.
 */
#include "tools/search-tool/request_fields.h"

#include "search/criteria_selection.h"
#include "tools/search-tool/tool_messages.h"

#include <QHash>

#include <array>

namespace {

// A group or subject name not in these tables is refused by MakeSearchInputs, with the name quoted
// in the message.
const QHash<QString, int> GroupNames = {
    {QStringLiteral("full"), FullGroup},
    {QStringLiteral("special"), SpecialGroup},
    {QStringLiteral("selective"), SelectiveGroup},
};

const QHash<QString, int> SubjectNames = {
    {QStringLiteral("owner"), BuildingOwner},
    {QStringLiteral("contractor"), Contractor},
    {QStringLiteral("designer"), Designer},
};

// "1,3,5" or "cost,reliability" (or both mixed) into ticks; "" ticks
// nothing. Malformed lists ("1,,2", "1,"), signs and indices out of range
// are refused.
template <std::size_t Count>
std::optional<std::array<bool, Count>> ReadCriterionList(const QString& text,
                                                         const QStringList& names) {
    std::array<bool, Count> ticks{};
    if (text.isEmpty())
        return ticks;
    for (const QString& item : text.split(QLatin1Char(','))) {
        // A criterion name is looked up first; any other item must be one or two digits, so
        // "1,cost" ticks indices 1 and 0, while "-1", "+2" or "100" are refused.
        int index = names.indexOf(item);
        if (index < 0) {
            if (item.isEmpty() || item.size() > 2 || !item.at(0).isDigit())
                return std::nullopt;
            bool ok = false;
            index = item.toInt(&ok);
            // A one- or two-digit index can still lie at or past Count and is refused here.
            if (!ok || index < 0 || index >= int(Count))
                return std::nullopt;
        }
        // An item repeated in the list ticks the same box again, without error.
        ticks[std::size_t(index)] = true;
    }
    return ticks;
}

QString* TextField(SearchRequestFields& fields, const QString& key) {
    // A static table of pointers to members lets each text key reach its own optional field.
    static const QHash<QString, std::optional<QString> SearchRequestFields::*> members = {
        {QStringLiteral("address"), &SearchRequestFields::Address},
        {QStringLiteral("group"), &SearchRequestFields::Group},
        {QStringLiteral("subject"), &SearchRequestFields::Subject},
        {QStringLiteral("slope"), &SearchRequestFields::Slope},
        {QStringLiteral("volume"), &SearchRequestFields::Volume},
        {QStringLiteral("thickness"), &SearchRequestFields::Thickness},
        {QStringLiteral("cost"), &SearchRequestFields::Cost},
        {QStringLiteral("temperature"), &SearchRequestFields::Temperature},
        {QStringLiteral("wear"), &SearchRequestFields::Wear},
        {QStringLiteral("internal"), &SearchRequestFields::Internal},
        {QStringLiteral("external"), &SearchRequestFields::External},
    };
    const auto member = members.find(key);
    if (member == members.end())
        return nullptr;
    std::optional<QString>& field = fields.*member.value();
    // emplace makes the field present even before SetRequestText writes its value, so a key given
    // with an empty value still counts as given.
    field.emplace();
    return &*field;
}

} // namespace

const QStringList& RequestTextKeys() {
    static const QStringList keys = {
        QStringLiteral("address"),  QStringLiteral("group"),       QStringLiteral("subject"),
        QStringLiteral("slope"),    QStringLiteral("volume"),      QStringLiteral("thickness"),
        QStringLiteral("cost"),     QStringLiteral("temperature"), QStringLiteral("wear"),
        QStringLiteral("internal"), QStringLiteral("external")};
    return keys;
}

const QStringList& RequestFlagKeys() {
    static const QStringList keys = {QStringLiteral("open-fire"), QStringLiteral("weighting"),
                                     QStringLiteral("power-supply")};
    return keys;
}

// A key that is not a text key returns false and leaves fields untouched.
bool SetRequestText(SearchRequestFields& fields, const QString& key, const QString& value) {
    QString* field = TextField(fields, key);
    if (field)
        *field = value;
    return field != nullptr;
}

bool SetRequestFlag(SearchRequestFields& fields, const QString& key, bool value) {
    if (key == QLatin1String("open-fire"))
        fields.OpenFire = value;
    else if (key == QLatin1String("weighting"))
        fields.Weighting = value;
    else if (key == QLatin1String("power-supply"))
        fields.PowerSupply = value;
    else
        return false;
    return true;
}

const QStringList& InternalCriterionNames() {
    static const QStringList names = {QStringLiteral("cost"),       QStringLiteral("labour"),
                                      QStringLiteral("injury"),     QStringLiteral("reliability"),
                                      QStringLiteral("waste"),      QStringLiteral("pollution"),
                                      QStringLiteral("fire"),       QStringLiteral("durability"),
                                      QStringLiteral("aesthetics"), QStringLiteral("reflectance")};
    return names;
}

const QStringList& ExternalFactorNames() {
    static const QStringList names = {QStringLiteral("rain"), QStringLiteral("power"),
                                      QStringLiteral("defects"), QStringLiteral("supply"),
                                      QStringLiteral("drainage")};
    return names;
}

std::variant<SearchInputs, QString> MakeSearchInputs(const SearchRequestFields& fields) {
    // A full stop is a decimal separator, as the slope field turns a typed
    // one into a comma: a sheet saved where the full stop is the separator
    // ("2.5") reads as the window would read "2,5".
    const auto number = [](const std::optional<QString>& field) {
        // A missing field reads as empty text, and "2.5" becomes "2,5".
        return field.value_or(QString()).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    SearchInputs in;
    in.Address = fields.Address.value_or(QString());
    in.SlopeText = number(fields.Slope);
    in.RepairVolumeText = number(fields.Volume);
    in.RoofThicknessText = number(fields.Thickness);
    in.MaxCostText = number(fields.Cost);
    in.AirTemperatureText = number(fields.Temperature);
    in.WearText = number(fields.Wear);
    in.OpenFireAllowed = fields.OpenFire;
    in.WeightingAllowed = fields.Weighting;
    in.PowerSupplyAccess = fields.PowerSupply;

    // The group is settled first because the subject and list checks below test it.
    if (fields.Group) {
        const auto found = GroupNames.find(*fields.Group);
        if (found == GroupNames.end())
            return ToolMessageText(TToolMessage::UnknownGroup).arg(*fields.Group);
        in.CriteriaGroup = found.value();
    }
    if (fields.Subject && in.CriteriaGroup != SpecialGroup)
        return ToolMessageText(TToolMessage::SubjectNeedsSpecial);
    // A list given as an empty string still counts as given, so "internal":"" without the
    // selective group is refused.
    if ((fields.Internal || fields.External) && in.CriteriaGroup != SelectiveGroup)
        return ToolMessageText(TToolMessage::ListsNeedSelective);

    TCriteriaWindowState window;
    // The explicit lists below replace the window's tick arrays wholesale rather than adding to
    // what the group or subject preset set.
    if (in.CriteriaGroup != NoGroup)
        ApplyCriteriaGroup(in.CriteriaGroup, window);
    if (fields.Subject) {
        const auto found = SubjectNames.find(*fields.Subject);
        if (found == SubjectNames.end())
            return ToolMessageText(TToolMessage::UnknownSubject).arg(*fields.Subject);
        ApplySubjectPreset(found.value(), window);
    }
    if (fields.Internal) {
        const auto ticks =
            ReadCriterionList<InternalCriterionCount>(*fields.Internal, InternalCriterionNames());
        if (!ticks)
            return ToolMessageText(TToolMessage::BadInternalList).arg(*fields.Internal);
        window.InternalTicks = *ticks;
    }
    if (fields.External) {
        const auto ticks =
            ReadCriterionList<ExternalFactorCount>(*fields.External, ExternalFactorNames());
        if (!ticks)
            return ToolMessageText(TToolMessage::BadExternalList).arg(*fields.External);
        window.ExternalTicks = *ticks;
    }
    // Only the subject and the two tick arrays are carried from the window back into the inputs.
    in.Subject = window.Subject;
    in.InternalTicks = window.InternalTicks;
    in.ExternalTicks = window.ExternalTicks;
    return in;
}

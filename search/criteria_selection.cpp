/*
 * Keeps the window's criteria ticks and a search's active criterion flags in step with the chosen
 * criteria group and subject. ApplyCriteriaGroup and ApplySubjectPreset change only a
 * TCriteriaWindowState. The other three change a TCandidateSet: ActivateAllCriteria sets every
 * flag, SelectActiveCriteria narrows them by the request's ticks, and DropConstantCriteria clears
 * criteria whose values do not tell the variants apart. Neither narrowing step ever sets a flag,
 * so each works only within what the steps before it left active.
 */
#include "search/criteria_selection.h"

#include "engine/decimal_text.h"
#include "search/search_messages.h"

#include <algorithm>
#include <string>

namespace {

struct TCriteriaPreset {
    std::array<bool, InternalCriterionCount> Internal{};
    std::array<bool, ExternalFactorCount> External{};
};

// The fixed set of criteria each subject counts (owner, contractor, designer).
TCriteriaPreset SubjectPreset(int subject) {
    // A subject outside the three cases keeps the value-initialised preset, with every tick
    // cleared.
    TCriteriaPreset preset;
    switch (subject) {
    case BuildingOwner:
        preset.Internal = {true, false, false, true, false, true, true, true, true, true};
        preset.External = {false, false, true, false, true};
        break;
    case Contractor:
        preset.Internal = {false, false, false, true, false, false, true, true, true, false};
        preset.External = {false, false, true, false, true};
        break;
    case Designer:
        preset.Internal = {true, true, true, true, true, true, true, true, false, false};
        preset.External = {true, true, true, true, true};
        break;
    default:
        break;
    }
    return preset;
}

} // namespace

void ApplyCriteriaGroup(int group, TCriteriaWindowState& window) {
    switch (group) {
    case FullGroup:
        // Each case sets all four of these fields, so the result does not depend on what the
        // window showed before.
        window.CheckGroupsEnabled = false;
        window.InternalTicks.fill(true);
        window.ExternalTicks.fill(true);
        window.SubjectListEnabled = false;
        break;
    case SpecialGroup:
        window.CheckGroupsEnabled = false;
        window.InternalTicks.fill(false);
        window.ExternalTicks.fill(false);
        window.SubjectListEnabled = true;
        break;
    case SelectiveGroup:
        window.CheckGroupsEnabled = true;
        window.InternalTicks.fill(false);
        window.ExternalTicks.fill(false);
        window.SubjectListEnabled = false;
        break;
    default:
        return; // no group picked: nothing changes
    }
    // Reached only for one of the three groups. The subject is reset without applying any preset,
    // so the ticks stay as the case left them.
    window.Subject = NoSubject;
}

void ApplySubjectPreset(int subject, TCriteriaWindowState& window) {
    const TCriteriaPreset preset = SubjectPreset(subject);
    window.Subject = subject;
    window.InternalTicks = preset.Internal;
    window.ExternalTicks = preset.External;
}

void ActivateAllCriteria(TCandidateSet& candidates) {
    candidates.ActiveInternal.fill(true);
    candidates.ActiveExternal.fill(true);
}

std::optional<QString> SelectActiveCriteria(const TSearchRequest& request,
                                            TCandidateSet& candidates) {
    // Any group value other than these two, not only the full one, keeps every flag.
    if (request.CriteriaGroup != SpecialGroup && request.CriteriaGroup != SelectiveGroup)
        return std::nullopt; // a full search keeps every criterion
    // ANDing with the current flag means a criterion already cleared stays cleared, whatever the
    // request ticks.
    for (int i = 0; i < InternalCriterionCount; ++i)
        candidates.ActiveInternal[i] = candidates.ActiveInternal[i] && request.InternalCriteria[i];
    // Only the selective group demands an internal criterion; a special search with none ticked
    // goes on. The message is returned before the external flags are narrowed, so those keep their
    // earlier values.
    if (request.CriteriaGroup == SelectiveGroup &&
        std::none_of(candidates.ActiveInternal.begin(), candidates.ActiveInternal.end(),
                     [](bool active) { return active; }))
        return QString::fromUtf8(NoInternalCriterionMessage);
    for (int j = 0; j < ExternalFactorCount; ++j)
        candidates.ActiveExternal[j] = candidates.ActiveExternal[j] && request.ExternalFactors[j];
    return std::nullopt;
}

namespace {

// True when the present values of one criterion differ somewhere.
template <typename ValueOf>
bool TellsVariantsApart(const std::vector<TTechnologyVariant>& variants, ValueOf valueOf) {
    // Present values are the ones ReadDecimal parses; a cell it rejects is skipped rather than
    // counted.
    std::optional<double> least;
    std::optional<double> greatest;
    for (const TTechnologyVariant& variant : variants) {
        const std::optional<double> value = ReadDecimal(valueOf(variant));
        if (!value)
            continue;
        least = least ? std::min(*least, *value) : *value;
        greatest = greatest ? std::max(*greatest, *value) : *value;
    }
    // With no parsable value, least stays empty and the criterion is dropped. For example, values
    // 3, empty and 3 give least = greatest = 3 and drop it, while 3 and 5 keep it.
    return least && *least != *greatest;
}

} // namespace

void DropConstantCriteria(TCandidateSet& candidates) {
    for (int i = 0; i < InternalCriterionCount; ++i) {
        // Only active flags are tested, so varying values never switch an inactive criterion back
        // on.
        if (candidates.ActiveInternal[i])
            candidates.ActiveInternal[i] = TellsVariantsApart(
                candidates.Variants, [i](const TTechnologyVariant& v) -> const std::string& {
                    return v.InternalValues[i];
                });
    }
    for (int j = 0; j < ExternalFactorCount; ++j) {
        if (candidates.ActiveExternal[j])
            candidates.ActiveExternal[j] = TellsVariantsApart(
                candidates.Variants, [j](const TTechnologyVariant& v) -> const std::string& {
                    return v.ExternalValues[j];
                });
    }
}

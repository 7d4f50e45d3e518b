/*
 * Finds the largest calendar unit in which the two moments differ and has ICU word that amount in
 * Brazilian Portuguese. One status runs through the ICU calls, and a failure found at a check
 * gives a null string.
 */
#include "RelativeText.h"

#include <unicode/calendar.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>

namespace {

struct Step {
    UCalendarDateFields field;
    URelativeDateTimeUnit unit;
};

// Largest first: the loop stops at the first unit with a difference.
constexpr std::array<Step, 7> kSteps{{
    {UCAL_YEAR, UDAT_REL_UNIT_YEAR},
    {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
    {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK},
    {UCAL_DATE, UDAT_REL_UNIT_DAY},
    {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},
    {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
    {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
}};

QString fromIcu(const icu::UnicodeString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

} // namespace

QString relativeText(const QDateTime &date, const QDateTime &now, RelativeStyle style)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale("pt", "BR");
    // The calendar walks from now toward the date one unit at a time, so
    // every unit takes what the larger ones left (the local zone's days).
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icu::TimeZone::createDefault(), locale, status));
    if (U_FAILURE(status))
        return {};
    // A failure here is caught inside the loop, since ICU calls given a failed status do nothing.
    calendar->setTime(UDate(now.toMSecsSinceEpoch()), status);
    const UDate target = UDate(date.toMSecsSinceEpoch());

    Step chosen = kSteps.back();
    int amount = 0;
    for (const Step &step : kSteps) {
        // Negative for a past date. For a date 10 days ahead, years and months give 0 and weeks
        // give 1, so the loop stops there and the 3 days left are not written.
        const int32_t difference = calendar->fieldDifference(target, step.field, status);
        if (U_FAILURE(status))
            return {};
        if (difference != 0) {
            chosen = step;
            amount = difference;
            break;
        }
    }

    icu::RelativeDateTimeFormatter formatter(locale, status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString text;
    if (style == RelativeStyle::Named)
        formatter.format(double(amount), chosen.unit, text, status);
    else
        formatter.formatNumeric(double(amount), chosen.unit, text, status);
    return U_FAILURE(status) ? QString() : fromIcu(text);
}

/*
 * Checks that relativeText words the distance from a date to a given now in Portuguese even when
 * the default locale is US English.
 */
#include "RelativeText.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(RelativeText, PortugueseWhateverTheSystemLanguage)
{
    const QDateTime now(QDate(2024, 3, 15), QTime(12, 0));
    struct Case {
        QDateTime date;
        RelativeStyle style;
        const char *text;
    };
    // A remainder is dropped from the text: 10 days back reads as 1 week, without the 3 days left
    // over.
    const Case cases[] = {
        {now.addDays(-3), RelativeStyle::Numeric, "há 3 dias"},
        {now.addSecs(2 * 3600), RelativeStyle::Numeric, "em 2 horas"},
        {now.addSecs(-5 * 60), RelativeStyle::Numeric, "há 5 minutos"},
        {now.addDays(-1), RelativeStyle::Numeric, "há 1 dia"},
        {now.addDays(-1), RelativeStyle::Named, "ontem"},
        {now.addDays(-10), RelativeStyle::Numeric, "há 1 semana"},
        {now.addMonths(-2).addDays(-3), RelativeStyle::Numeric, "há 2 meses"},
        {now.addYears(-1).addMonths(-5), RelativeStyle::Numeric, "há 1 ano"},
        {now, RelativeStyle::Named, "agora"},
    };
    // Copies the current default, so that the last line can give it back to later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case &c : cases)
        EXPECT_EQ(relativeText(c.date, now, c.style), QString::fromUtf8(c.text)) << c.text;
    QLocale::setDefault(before);
}

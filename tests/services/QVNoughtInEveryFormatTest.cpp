// Every number format the program comes with, its own list of formats and
// those of the lists in its bundle (the list-style editor's specimen and the
// templates), shows nought and what rounds to nought as a nought in each of
// its languages: "0,00 €", never "000 €" nor "-0,00".
#include "document/QVDocumentFiles.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVDateTestSupport.h"
#include "values/QVNumberFormatter.h"
#include "values/QVNumbers.h"

#include "support/ProgramLanguages.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct NamedFormatter
{
    QString where;
    QVNumberFormatterConstPtr formatter;
};

// The plain number formats of the columns of every list in the bundle.
std::vector<NamedFormatter> bundledListFormats()
{
    std::vector<NamedFormatter> found;
    QDirIterator files(QVBundle::mainBundle().resourcePath(),
                       {QStringLiteral("*.quirel"), QStringLiteral("*.quirelmodel")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const std::shared_ptr<QVList> list = QVDocumentFiles::readFile(path).list;
        EXPECT_TRUE(list) << path.toStdString() << " "
                          << QVDocumentFiles::readFile(path).error.description().toStdString();
        if (!list)
            continue;
        const auto keep = [&](const QVFormatterPtr &formatter, quint32 c) {
            auto number = std::dynamic_pointer_cast<const QVNumberFormatter>(formatter);
            if (number && number->type() == QVNumberFormatter::Plain)
                found.push_back(
                    {QFileInfo(path).fileName() + QStringLiteral(" column ") + QString::number(c), number});
        };
        for (quint32 c = 0; c < list->numberOfColumns(); ++c)
            if (const auto &pattern = list->columnAtIndex(c)->columnPattern())
                keep(pattern->formatter(), c);
        for (quint32 c = 0; c < list->numberOfVisibleColumns(); ++c)
            keep(list->formatterOfColumnAtIndex(c), c);
    }
    return found;
}

QVNumberFormatter formatterOf(const char *format, const char *decimal, const char *grouping)
{
    QVNumberFormatter formatter;
    formatter.setFormat(QString::fromUtf8(format));
    formatter.setDecimalSeparator(QString::fromUtf8(decimal));
    formatter.setThousandSeparator(QString::fromUtf8(grouping));
    return formatter;
}

} // namespace

TEST(NoughtInEveryFormat, NoughtAndWhatRoundsToItShowAsNought)
{
    for (const ProgramLanguage &language : kProgramLanguages) {
        SCOPED_TRACE(language.folder);
        const PinnedLocale locale{QLocale(QString::fromLatin1(language.locale))};
        const PinnedLanguage running(QString::fromLatin1(language.folder));
        QVNumbers::sharedManager().reloadNumbers();
        std::vector<NamedFormatter> formats;
        for (const QVNumberFormatterConstPtr &formatter : QVNumbers::sharedManager().formatters())
            formats.push_back({QStringLiteral("built-in"), formatter});
        formats.push_back({QStringLiteral("default"), QVNumberFormatter::defaultFormatter()});
        const std::vector<NamedFormatter> bundled = bundledListFormats();
        ASSERT_GE(bundled.size(), 2u);
        formats.insert(formats.end(), bundled.cbegin(), bundled.cend());

        for (const NamedFormatter &named : formats) {
            const QVNumberFormatter &formatter = *named.formatter;
            SCOPED_TRACE((named.where + QStringLiteral(": ") + formatter.format()).toStdString());
            // A nought: "0", its decimal separator and noughts, with the
            // format's text around it; no sign.
            const QRegularExpression nought(QStringLiteral("^[^0-9\\-\u2212]*0(") +
                                            QRegularExpression::escape(formatter.decimalSeparator()) +
                                            QStringLiteral("0+)?[^0-9\\-\u2212]*$"));
            // 0.004 rounds to nought where fewer than three decimals show;
            // else it shows, its negative with a sign.
            const QString small = formatter.stringForObjectValue(0.004);
            const QString rounded = formatter.pattern().positive().maximumFractionDigits < 3
                                        ? small
                                        : formatter.stringForObjectValue(0.0004);
            EXPECT_TRUE(nought.match(rounded).hasMatch()) << rounded.toStdString();
            if (small == rounded) {
                EXPECT_EQ(formatter.stringForObjectValue(-0.004), rounded);
            } else {
                EXPECT_TRUE(small.contains(u'4')) << small.toStdString();
                EXPECT_NE(formatter.stringForObjectValue(-0.004), small);
            }
            for (const double zero : {0.0, -0.0}) {
                const QString shown = formatter.stringForObjectValue(zero);
                if (formatter.pattern().masksZero()) {
                    EXPECT_EQ(shown, QString());
                } else {
                    EXPECT_EQ(shown, rounded) << zero;
                }
            }
        }
    }
    QVNumbers::sharedManager().reloadNumbers();
}

// Money whose zero section is written with a decimal comma, as a list made
// in French holds it: read so wherever numbers are written with one.
TEST(NoughtInEveryFormat, AZeroSectionWithADecimalCommaShowsItsDecimals)
{
    struct Case
    {
        const char *language;
        const char *decimal;
        const char *zero;
    };
    const Case cases[] = {
        {"French", ",", "0,00 €"},  {"Spanish", ",", "0,00 €"}, {"German", ",", "0,00 €"},
        {"English", ",", "0,00 €"}, {"French", ".", "0.00 €"},
    };
    for (const Case &c : cases) {
        const PinnedLanguage running(QString::fromLatin1(c.language));
        const QVNumberFormatter money = formatterOf("#,##0.00 €;0,00 €;-#,##0.00 €", c.decimal, "\u202f");
        EXPECT_EQ(money.stringForObjectValue(0.0), QString::fromUtf8(c.zero)) << c.language << c.decimal;
        EXPECT_EQ(money.stringForObjectValue(-0.0), QString::fromUtf8(c.zero)) << c.language << c.decimal;
        // Its text stays as written, and other values are shown as before.
        EXPECT_EQ(money.zeroFormat(), QStringLiteral("0,00 €"));
        EXPECT_EQ(money.stringForObjectValue(-1000.0),
                  QStringLiteral("-1\u202f000") + QString::fromLatin1(c.decimal) + QStringLiteral("00 €"));
        EXPECT_EQ(money.pattern().stringForValue(0.0, QString::fromLatin1(c.decimal), QStringLiteral(" ")),
                  money.pattern().referenceStringForValue(0.0, QString::fromLatin1(c.decimal),
                                                          QStringLiteral(" ")));
    }
    // In English, with a decimal point, the comma of a zero section groups
    // as it always did ("0,000" shows four noughts grouped).
    const PinnedLanguage english(QStringLiteral("English"));
    EXPECT_EQ(formatterOf("0.00;0,000;-0.00", ".", ",").stringForObjectValue(0.0), QStringLiteral("0,000"));
    // Sections whose comma groups thousands keep it so.
    const PinnedLanguage french(QStringLiteral("French"));
    EXPECT_EQ(formatterOf("#,##0 €;#,##0 €;-#,##0 €", ",", " ").stringForObjectValue(0.0),
              QStringLiteral("0 €"));
}

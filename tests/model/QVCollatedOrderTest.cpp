// The sorted index of a text column and the searches it answers follow the
// running language's collation: checked against the plain statement of the
// order (the toolkit's collator, then the folded order for the texts it
// weighs alike) and of "begins with" (the library's collator weighing
// letters alone, case and accents aside) on tricky and random texts, in the
// four languages, for an index sorted at once, one kept up to date cell by
// cell, and one of a column of few distinct texts.
#include "QVListFixtures.h"

#include "model/QVColumnOrder.h"
#include "platform/QVBundle.h"
#include "values/QVStringArray.h"
#include "values/QVTextCollation.h"

#include <QCollator>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <random>

using namespace QVListFixtures;

struct CollatedLanguage
{
    const char *folder;
    QLocale::Language locale;
    const char *icu;
};

namespace CollatedOrderTest {

const CollatedLanguage kLanguages[] = {{"English", QLocale::English, "en"},
                               {"French", QLocale::French, "fr"},
                               {"Spanish", QLocale::Spanish, "es"},
                               {"German", QLocale::German, "de"}};

// The running language for one scope.
class CollatingIn
{
public:
    explicit CollatingIn(const char *folder)
    {
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(folder));
    }
    ~CollatingIn() { QVBundle::mainBundle().setLanguageFolder(QString()); }
    CollatingIn(const CollatingIn &) = delete;
    CollatingIn &operator=(const CollatingIn &) = delete;
};

} // namespace CollatedOrderTest

class CollatedOrder : public ::testing::TestWithParam<CollatedLanguage>
{
protected:
    CollatedOrder() : mLanguage(GetParam().folder), mCollator(QLocale(GetParam().locale))
    {
        mCollator.setCaseSensitivity(Qt::CaseInsensitive);
        // The toolkit's collator cannot be asked to weigh letters alone:
        // the library's own is, at its primary strength.
        UErrorCode status = U_ZERO_ERROR;
        mLetters = ucol_open(GetParam().icu, &status);
        ucol_setAttribute(mLetters, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setStrength(mLetters, UCOL_PRIMARY);
        EXPECT_TRUE(U_SUCCESS(status));
    }
    ~CollatedOrder() override { ucol_close(mLetters); }
    CollatedOrder(const CollatedOrder &) = delete;
    CollatedOrder &operator=(const CollatedOrder &) = delete;

    // The letters alone: -1, 0 or 1.
    int lettersOrder(const QString &a, const QString &b) const
    {
        return int(ucol_strcoll(mLetters, reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                                reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size())));
    }

    // The plain statement of "begins with": where `text` stands against the
    // texts whose letters begin with those of `prefix`, which lie from the
    // prefix itself up to the prefix followed by the last character of all,
    // the library's own bound for such runs. -1 before them, 0 among them,
    // 1 after them.
    int plainBeginning(const QString &text, const QString &prefix) const
    {
        if (lettersOrder(text, prefix) < 0)
            return -1;
        return lettersOrder(text, prefix + QChar(0xFFFF)) < 0 ? 0 : 1;
    }
    bool plainBeginsWith(const QString &text, const QString &prefix) const
    {
        return plainBeginning(text, prefix) == 0;
    }

    // The plain order: the collator, then the folded order.
    int plainOrder(const QString &a, const QString &b) const
    {
        const int c = mCollator.compare(a, b);
        if (c != 0)
            return c < 0 ? -1 : 1;
        return QVColumnOrder::compareFolded(a, b);
    }

    // The index read in order agrees with the plain order, ties exactly
    // where it holds texts equal, equal texts by row.
    void expectIndexInPlainOrder(const QVColumn &column) const
    {
        ASSERT_TRUE(column.isIndexConsistent());
        const QVIntegerArray &index = column.index();
        for (quint32 k = 0; k + 1 < index.numberOfItems(); ++k) {
            const quint32 row = quint32(index.intAtLocation(k)) >> 1;
            const quint32 next = quint32(index.intAtLocation(k + 1)) >> 1;
            const QString a = column.objectValueAtLocation(row).toString();
            const QString b = column.objectValueAtLocation(next).toString();
            const int c = plainOrder(a, b);
            ASSERT_TRUE(c < 0 || (c == 0 && row < next)) << qPrintable(a) << " | " << qPrintable(b);
            ASSERT_EQ(bool(index.intAtLocation(k) & 1), c == 0) << qPrintable(a) << " | " << qPrintable(b);
        }
    }

    CollatedOrderTest::CollatingIn mLanguage;
    QCollator mCollator;
    UCollator *mLetters = nullptr;
};

namespace CollatedOrderTest {

QStringList trickyTexts()
{
    return {u""_qs, u" "_qs, u"a"_qs, u"A"_qs, u"á"_qs, u"a\u0301"_qs, u"Álvarez"_qs, u"Alvarez"_qs,
            u"alvarez"_qs, u"Avilés"_qs, u"Azur"_qs, u"Bravo"_qs, u"Pérez"_qs, u"Perez"_qs, u"Penalva"_qs,
            u"Peña"_qs, u"Pen\u0303a"_qs, u"PEÑA"_qs, u"Pena"_qs, u"Pezuela"_qs, u"López"_qs, u"Lozano"_qs,
            u"Muñoz"_qs, u"Munoz"_qs, u"Muro"_qs, u"Straße"_qs, u"Strasse"_qs, u"STRASSE"_qs, u"Cœur"_qs,
            u"Coeur"_qs, u"Æsop"_qs, u"Aesop"_qs, u"Müller"_qs, u"Muller"_qs, u"Öz"_qs, u"Élève"_qs,
            u"eleve"_qs, u"côte"_qs, u"coté"_qs, u"a1"_qs, u"a10"_qs, u"a2"_qs, u"10"_qs, u"2"_qs,
            u"a b"_qs, u"a-b"_qs, u"a.b"_qs, u"O’Brien"_qs, u"Código postal"_qs, u"Cuota"_qs, u"Ωμέγα"_qs,
            u"омега"_qs, u"\u0301"_qs, u"ǘ"_qs, u"u\u0308\u0301"_qs, u"日本"_qs, u"x\U0001F600"_qs};
}

QString randomText(std::mt19937 &random)
{
    static const QStringList pieces{u"a"_qs, u"A"_qs, u"e"_qs, u"é"_qs, u"É"_qs, u"e\u0301"_qs, u"n"_qs,
                                    u"ñ"_qs, u"N"_qs, u"o"_qs, u"ö"_qs, u"œ"_qs, u"ß"_qs, u"s"_qs,
                                    u"z"_qs, u"1"_qs, u" "_qs, u"-"_qs, u"'"_qs, u"\u0308"_qs};
    QString text;
    const int length = int(random() % 6);
    for (int i = 0; i < length; ++i)
        text += pieces[qsizetype(random() % quint32(pieces.size()))];
    return text;
}

std::vector<qint32> rowsWhere(quint32 rows, const std::function<bool(quint32)> &keeps)
{
    std::vector<qint32> kept;
    for (quint32 r = 0; r < rows; ++r)
        if (keeps(r))
            kept.push_back(qint32(r));
    return kept;
}

} // namespace CollatedOrderTest

// Every operator the index answers keeps the rows the plain order keeps:
// equal (case ignored, accents counted, as before), different, the four
// comparisons, between either way round, and begins with, which reads
// letters as the order does, case and accents aside.
TEST_P(CollatedOrder, SearchesKeepWhatThePlainOrderKeeps)
{
    using namespace CollatedOrderTest;
    std::mt19937 random(31);
    const QStringList tricky = trickyTexts();
    QVariantList values;
    for (const QString &text : tricky)
        values.append(text);
    for (int i = 0; i < 140; ++i)
        values.append(randomText(random));
    const quint32 rows = quint32(values.size());
    auto list = listWithRows(rows);
    const QVColumnPtr column = addColumn(*list, QVColumn::Text, values);
    expectIndexInPlainOrder(*column);

    QStringList criteria = tricky;
    criteria << u"pe"_qs << u"Pé"_qs << u"pen"_qs << u"mun"_qs << u"MUÑ"_qs << u"stra"_qs << u"stras"_qs
             << u"é"_qs << u"e"_qs << u"É"_qs << u"c"_qs << u"co"_qs << u"ae"_qs << u"mu"_qs;
    for (int i = 0; i < 20; ++i)
        criteria << randomText(random);
    const auto text = [&](quint32 row) { return values[qsizetype(row)].toString(); };
    for (qsizetype c = 0; c < criteria.size(); ++c) {
        const QString a = criteria[c];
        const QString b = criteria[(c * 7 + 3) % criteria.size()];
        const QString &low = plainOrder(a, b) <= 0 ? a : b;
        const QString &high = plainOrder(a, b) <= 0 ? b : a;
        const std::vector<std::pair<qint32, std::function<bool(quint32)>>> operators{
            {1, [&](quint32 r) { return plainOrder(text(r), a) == 0; }},
            {2, [&](quint32 r) { return plainOrder(text(r), a) != 0; }},
            {3, [&](quint32 r) { return plainOrder(text(r), a) < 0; }},
            {4, [&](quint32 r) { return plainOrder(text(r), a) <= 0; }},
            {5, [&](quint32 r) { return plainOrder(text(r), a) > 0; }},
            {6, [&](quint32 r) { return plainOrder(text(r), a) >= 0; }},
            {7, [&](quint32 r) { return plainOrder(text(r), low) >= 0 && plainOrder(text(r), high) <= 0; }},
            {8, [&](quint32 r) { return plainOrder(text(r), low) < 0 || plainOrder(text(r), high) > 0; }},
            // The empty text begins every text.
            {9, [&](quint32 r) { return a.isEmpty() || plainBeginsWith(text(r), a); }},
            {10, [&](quint32 r) { return !a.isEmpty() && !plainBeginsWith(text(r), a); }},
        };
        // Between two blank bounds says nothing.
        const bool noBounds = a.trimmed().isEmpty() && b.trimmed().isEmpty();
        for (const auto &[op, keeps] : operators) {
            if (noBounds && (op == 7 || op == 8))
                continue;
            const auto search = searchOf(column->identifier(), op, a, b);
            ASSERT_EQ(searched(*list, *search), rowsWhere(rows, keeps))
                << "operator " << op << " with " << qPrintable(a) << " / " << qPrintable(b);
        }
    }
}

// Where a text stands against the texts that begin with a prefix, which
// the searches' bisections and the breaks read, is where the library's
// collator weighing letters alone puts it; a beginning cut between whole
// characters whose letters are the prefix's is one.
TEST_P(CollatedOrder, ABeginningIsReadFromTheLettersAsThePlainCollatorReadsThem)
{
    using namespace CollatedOrderTest;
    std::mt19937 random(83);
    QStringList texts = trickyTexts();
    for (int i = 0; i < 60; ++i)
        texts << randomText(random);
    QStringList prefixes = texts;
    prefixes << u"pe"_qs << u"pé"_qs << u"pen"_qs << u"PEÑ"_qs << u"alv"_qs << u"stras"_qs << u"e"_qs;
    const QVTextCollation &collation = QVTextCollation::running();
    for (const QString &prefix : prefixes) {
        for (const QString &text : texts) {
            const int stands = collation.compareWithBeginning(text, prefix);
            ASSERT_EQ(stands, plainBeginning(text, prefix)) << qPrintable(text) << " | " << qPrintable(prefix);
            ASSERT_EQ(collation.lettersBeginWith(text, prefix), stands == 0);
            QTextBoundaryFinder cuts(QTextBoundaryFinder::Grapheme, text);
            for (qsizetype cut = 0; cut >= 0; cut = cuts.toNextBoundary()) {
                if (lettersOrder(text.first(cut), prefix) == 0) {
                    ASSERT_EQ(stands, 0) << qPrintable(text) << " | " << qPrintable(prefix);
                    break;
                }
            }
        }
    }
}

// The index sorted at once (a long column of many texts, and one of few
// distinct texts) and the index kept up to date cell by cell are in the
// plain order.
TEST_P(CollatedOrder, IndexesSortedAtOnceAndKeptUpToDateAreInThePlainOrder)
{
    using namespace CollatedOrderTest;
    std::mt19937 random(57);
    const QStringList tricky = trickyTexts();
    for (const int distinct : {0, 40}) {
        QVariantList values;
        const quint32 rows = 6000;
        std::vector<QString> few;
        for (int i = 0; i < distinct; ++i)
            few.push_back(i < tricky.size() ? tricky[i] : randomText(random));
        for (quint32 r = 0; r < rows; ++r) {
            if (distinct > 0)
                values.append(few[random() % few.size()]);
            else
                values.append(r % 3 == 0 ? tricky[qsizetype(random() % quint32(tricky.size()))]
                                         : randomText(random) + randomText(random));
        }
        auto list = listWithRows(rows);
        const QVColumnPtr column = addColumnSortedOnce(*list, QVColumn::Text, values);
        expectIndexInPlainOrder(*column);
        for (int edit = 0; edit < 300; ++edit)
            column->setObjectValueAtLocation(tricky[qsizetype(random() % quint32(tricky.size()))],
                                             quint32(random() % rows));
        expectIndexInPlainOrder(*column);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CollatedOrder, ::testing::ValuesIn(CollatedOrderTest::kLanguages),
                         [](const ::testing::TestParamInfo<CollatedLanguage> &info) {
                             return std::string(info.param.folder);
                         });

// The index follows the running language: sorted in Spanish, the same
// column read in French is in the French order (ñ among the n).
TEST(CollatedOrderLanguage, AnIndexIsSortedAgainWhenTheLanguageChanges)
{
    using CollatedOrderTest::CollatingIn;
    auto list = listWithRows(3);
    QVColumnPtr column;
    const auto order = [&] {
        std::vector<qint32> rows;
        for (quint32 k = 0; k < 3; ++k)
            rows.push_back(column->index().intAtLocation(k) >> 1);
        return rows;
    };
    {
        CollatingIn spanish("Spanish");
        column = addColumn(*list, QVColumn::Text, {u"Peña"_qs, u"Penz"_qs, u"Peo"_qs});
        EXPECT_EQ(order(), (std::vector<qint32>{1, 0, 2}));
    }
    CollatingIn french("French");
    EXPECT_EQ(order(), (std::vector<qint32>{0, 1, 2}));
    EXPECT_EQ(column->collation(), &QVTextCollation::forLanguage(2));
    EXPECT_TRUE(column->isIndexConsistent());
}

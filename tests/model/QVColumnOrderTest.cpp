// The order of texts: decomposed, case folded, compared unit by unit, the
// plain texts without decomposing them.
#include "model/QVColumnOrder.h"

#include <QChar>
#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What the order is, said plainly: the decomposed, case-folded texts
// compared as strings of units. A lone surrogate, which the toolkit's
// normalization would replace, stays as it is and stands apart.
QString plainKey(const QString &text)
{
    QString key;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool lone =
            i < text.size() && text[i].isSurrogate() &&
            !(text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) &&
            !(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate());
        if (i < text.size() && !lone)
            continue;
        key += text.mid(from, i - from).normalized(QString::NormalizationForm_D).toCaseFolded();
        if (i < text.size())
            key += text[i];
        from = i + 1;
    }
    return key;
}

int plainCompare(const QString &a, const QString &b)
{
    const int c = QString::compare(plainKey(a), plainKey(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool plainBeginsWith(const QString &text, const QString &prefix)
{
    const QString key = plainKey(text);
    const QString start = plainKey(prefix);
    if (!key.startsWith(start))
        return false;
    if (key.size() == start.size())
        return true;
    const QStringView rest = QStringView(key).mid(start.size());
    return QChar::combiningClass(rest.toUcs4().constFirst()) == 0;
}

// Pieces random texts are made of: plain letters and digits, letters that
// decompose, accents alone (some of which decomposition reorders), letters
// that fold or decompose to others, ligatures, Hangul, and characters beyond
// the basic plane, one of which decomposes and one of which folds.
const QStringList &pieces()
{
    static const QStringList list = [] {
        QStringList p;
        for (const char *ascii : {"a", "A", "e", "E", "n", "o", "z", "Z", "0", "9", " ", "-", "'"})
            p << QString::fromLatin1(ascii);
        p << u"é"_qs << u"É"_qs << u"ñ"_qs << u"Ñ"_qs << u"ü"_qs << u"Ö"_qs << u"Å"_qs << u"ç"_qs << u"ệ"_qs
          << u"ǖ"_qs;
        p << QString(QChar(0x0301)) << QString(QChar(0x0323)) << QString(QChar(0x0308))
          << QString(QChar(0x0345)) << QString(QChar(0x0303)) << QString(QChar(0x0327));
        p << QString(QChar(0x212B)) << QString(QChar(0x212A)) << QString(QChar(0x0130)) << u"ß"_qs
          << QString(QChar(0x1E9E)) << u"µ"_qs << u"Æ"_qs << u"œ"_qs << QString(QChar(0xFB01)) << u"ά"_qs
          << u"Ω"_qs << QString(QChar(0x2126));
        p << QString(QChar(0xAC00)) << QString(QChar(0xD55C)) << QString(QChar(0x1100))
          << QString(QChar(0x1161));
        for (const char32_t c : {char32_t(0x10400), char32_t(0x10428), char32_t(0x1D15E), char32_t(0x1F600)})
            p << QString::fromUcs4(&c, 1);
        // A lone surrogate, as a damaged text may hold.
        p << QString(QChar(0xDC00));
        return p;
    }();
    return list;
}

QString randomText(QRandomGenerator &random, int most)
{
    QString text;
    const int count = int(random.bounded(most + 1));
    for (int k = 0; k < count; ++k)
        text += pieces()[qsizetype(random.bounded(quint32(pieces().size())))];
    return text;
}

} // namespace

// The folded order, which breaks the collation's ties and says which texts
// are equal, puts an accented letter right after its letter.
TEST(ColumnOrder, NamesOrderWithAccentsRightAfterTheirLetter)
{
    // Each list in order.
    const std::vector<QStringList> orders{
        {u"Alvarez"_qs, u"Azur"_qs, u"Álvarez"_qs, u"Bravo"_qs, u"Écija"_qs, u"Gómez"_qs, u"Muñoz"_qs,
         u"Muro"_qs, u"Ñíguez"_qs, u"Úbeda"_qs, u"Zúñiga"_qs},
        {u"Munoz"_qs, u"Muñoz"_qs, u"Muro"_qs},
        {u"Ostermann"_qs, u"Öztürk"_qs, u"Schulz"_qs, u"Zimmermann"_qs},
        {u"Eva"_qs, u"Élodie"_qs, u"Zoé"_qs},
        {u""_qs, u"a"_qs, u"ab"_qs, u"abc"_qs},
    };
    for (const QStringList &order : orders)
        for (qsizetype i = 0; i + 1 < order.size(); ++i)
            EXPECT_LT(QVColumnOrder::compareFolded(order[i], order[i + 1]), 0)
                << order[i].toStdString() << " before " << order[i + 1].toStdString();
    // Case does not count, composition does not either; accents do.
    EXPECT_EQ(QVColumnOrder::compareFolded(u"ÉCIJA"_qs, u"écija"_qs), 0);
    EXPECT_EQ(QVColumnOrder::compareFolded(u"Muñoz"_qs, u"Mun\u0303oz"_qs), 0);
    EXPECT_NE(QVColumnOrder::compareFolded(u"Munoz"_qs, u"Muñoz"_qs), 0);
    EXPECT_EQ(QVColumnOrder::compareFolded(QString(QChar(0x212B)), u"å"_qs), 0);
    // The order of texts holds equal what the folded order does.
    EXPECT_EQ(QVColumnOrder::compareText(u"ÉCIJA"_qs, u"écija"_qs), 0);
    EXPECT_EQ(QVColumnOrder::compareText(u"Muñoz"_qs, u"Mun\u0303oz"_qs), 0);
    EXPECT_NE(QVColumnOrder::compareText(u"Munoz"_qs, u"Muñoz"_qs), 0);
    EXPECT_NE(QVColumnOrder::compareText(u"Strasse"_qs, u"Straße"_qs), 0);
}

TEST(ColumnOrder, BeginsWithCountsAccentsOnTheLastLetter)
{
    struct Case
    {
        QString text;
        QString prefix;
        bool begins;
        bool keyBegins;
    };
    const std::vector<Case> cases{
        {u"Muñoz"_qs, u"mu"_qs, true, true},  {u"Muñoz"_qs, u"Mun"_qs, false, true},
        {u"Muñoz"_qs, u"MUÑ"_qs, true, true}, {u"Mun\u0303oz"_qs, u"muñ"_qs, true, true},
        {u"Öztürk"_qs, u"O"_qs, false, true}, {u"O’Brien"_qs, u"o"_qs, true, true},
        {u"é"_qs, u"e\u0301"_qs, true, true}, {u"abc"_qs, u""_qs, true, true},
        {u"ab"_qs, u"abc"_qs, false, false},  {u"Écija"_qs, u"ec"_qs, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QVColumnOrder::beginsWith(c.text, c.prefix), c.begins)
            << c.text.toStdString() << " / " << c.prefix.toStdString();
        EXPECT_EQ(QVColumnOrder::keyBeginsWith(c.text, c.prefix), c.keyBegins)
            << c.text.toStdString() << " / " << c.prefix.toStdString();
    }
}

// The fast comparison of plain units, and the decomposing reader it falls
// back to, against the plain statement of the order, on random texts and on
// texts that begin alike.
TEST(ColumnOrder, AgreesWithDecomposingAndFoldingWholeTexts)
{
    QRandomGenerator random(20240611);
    for (int round = 0; round < 40000; ++round) {
        const QString a = randomText(random, 6);
        QString b;
        switch (round % 4) {
        case 0:
            b = randomText(random, 6);
            break;
        case 1: // a prefix of the other
            b = a.left(qsizetype(random.bounded(quint32(a.size() + 1))));
            break;
        case 2: // the same beginning, then anything
            b = a.left(qsizetype(random.bounded(quint32(a.size() + 1)))) + randomText(random, 3);
            break;
        default: // the other spelling: decomposed, or composed again
            b = round % 8 == 3 ? a.normalized(QString::NormalizationForm_D)
                               : a.normalized(QString::NormalizationForm_C);
            break;
        }
        ASSERT_EQ(QVColumnOrder::compareFolded(a, b), plainCompare(a, b))
            << "a=" << a.toStdString() << " b=" << b.toStdString();
        ASSERT_EQ(QVColumnOrder::compareFolded(b, a), plainCompare(b, a));
        ASSERT_EQ(QVColumnOrder::collationKey(a), plainKey(a)) << a.toStdString();
        ASSERT_EQ(
            QVColumnOrder::isPlainText(reinterpret_cast<const char16_t *>(a.utf16()), std::size_t(a.size())),
            a == a.normalized(QString::NormalizationForm_D) &&
                std::none_of(a.cbegin(), a.cend(),
                             [](QChar c) { return c.isSurrogate() || c.combiningClass() != 0; }) &&
                a.toCaseFolded().size() == a.size())
            << a.toStdString();
        ASSERT_EQ(QVColumnOrder::beginsWith(a, b), plainBeginsWith(a, b))
            << "a=" << a.toStdString() << " b=" << b.toStdString();
        ASSERT_EQ(QVColumnOrder::keyBeginsWith(a, b), plainKey(a).startsWith(plainKey(b)));
    }
}

// A few units of a text's key from any place, as an index build reads them,
// against the same units of the whole key: with the text's plain beginning
// known or not, and from places within the key, past it, and past the text.
TEST(ColumnOrder, KeyUnitsFromAnyPlaceAreThoseOfTheWholeKey)
{
    for (char16_t unit = 0; unit < 0xC0; ++unit)
        ASSERT_EQ(QVColumnOrder::foldedPlainUnit(unit), QChar::toCaseFolded(unit)) << quint32(unit);
    QRandomGenerator random(20241217);
    for (int round = 0; round < 20000; ++round) {
        QString text = randomText(random, 7);
        if (round % 3 == 0) // a long plain beginning
            text.prepend(QString(qsizetype(random.bounded(1, 12)), QLatin1Char('k')));
        const QString key = plainKey(text);
        const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
        const std::size_t length = std::size_t(text.size());
        const std::size_t plain = QVColumnOrder::plainBeginning(units, length, 255);
        ASSERT_EQ(plain, std::size_t(std::find_if(text.cbegin(), text.cend(),
                                                  [](QChar c) { return c.unicode() >= 0xC0; }) -
                                     text.cbegin()));
        for (const std::size_t known : {std::size_t(0), plain / 2, plain}) {
            for (std::size_t from = 0; from <= std::size_t(key.size()) + 1; ++from) {
                for (const std::size_t count : {std::size_t(1), std::size_t(3)}) {
                    char16_t out[3] = {};
                    const std::size_t made =
                        QVColumnOrder::keyUnitsFrom(units, length, known, from, out, count);
                    ASSERT_EQ(QStringView(out, qsizetype(made)),
                              QStringView(key).mid(qsizetype(from), qsizetype(count)))
                        << text.toStdString() << " from " << from << " plain " << known;
                }
            }
        }
    }
}

// Every character on its own, between plain or accented letters and before
// an accent, as the decomposition table holds it.
TEST(ColumnOrder, EveryCharacterHasTheKeyOfItsDecomposition)
{
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        if (c >= 0x30000 && c < 0xE0000)
            c = 0xE0000; // unassigned planes
        const QString text = QString::fromUcs4(&c, 1);
        for (const QString &around :
             {text, u"x"_qs + text + u"b"_qs, text + QChar(0x0323) + u"b"_qs, u"é"_qs + text + u"é"_qs})
            ASSERT_EQ(QVColumnOrder::collationKey(around), plainKey(around)) << std::hex << quint32(c);
    }
}

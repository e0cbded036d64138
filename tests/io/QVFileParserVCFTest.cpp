/*
 * Feeds small vCard texts, built in memory, to the parser and compares the fields it returns with
 * written-out expectations. Tests mostly pass a body through `card()`, hand the bytes and optional
 * treatments to `loaded()`, then reduce the returned card with `valuesOf()` or `namesOf()`. Those
 * two helpers answer different questions: the first sees just the fields that hold a value, the
 * second also sees fields that are registered but empty. Treatments have to be set before the
 * cards are scanned, so `loaded()` applies them ahead of `load()`. The default locale is shared by
 * the whole process, which is why the fixture sets and restores it around each test.
 */
#include "io/QVFileParserVCF.h"
#include "io/QVConvertFiles.h"
#include "io/QVTextCodec.h"

#include <QLocale>
#include <QMap>

#include <gtest/gtest.h>

namespace {

using Parser = QVFileParserVCF;
using Values = QMap<QString, QString>;

// Zero is the default for each member and keeps the fields apart by type. A test can therefore
// name just the treatment it studies, as in `{.mail = 1}`, and leave the others neutral.
struct Treatments
{
    quint32 name = 0, mail = 0, tel = 0, fax = 0, adr = 0, categories = 0;
};

// Birthdays are written as the user's short dates: French ones here.
class QVFileParserVCFTest : public ::testing::Test
{
protected:
    // Without a fixed locale the expected "01/02/1970" would depend on the machine that runs the
    // test.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void TearDown() override { QLocale::setDefault(before); }
    // Copies the default locale while the fixture is being built, which happens before SetUp()
    // replaces it. Initialising it any later would save the French locale and TearDown() would
    // restore nothing.
    const QLocale before;
};

// Gives back a parser that has already scanned its cards. A caller that changes a treatment
// afterwards has to call `loadCards()` itself to see the effect.
std::unique_ptr<Parser> loaded(const QByteArray &data, const Treatments &t = {})
{
    auto parser = std::make_unique<Parser>(data, kQVVCFFormat);
    parser->setNameTreatment(t.name);
    parser->setMailTreatment(t.mail);
    parser->setTelTreatment(t.tel);
    parser->setFaxTreatment(t.fax);
    parser->setADRTreatment(t.adr);
    parser->setCATEGORIESTreatment(t.categories);
    // An ASSERT macro returns without a value, so it cannot be used in a function that returns a
    // pointer. A failed load is recorded here and the test goes on with the parser as it is.
    EXPECT_TRUE(parser->load());
    return parser;
}

// Drops the fields without a value and sorts the rest by name, so the result says nothing about
// field order. An empty map can thus come from a card that has fields, none of them filled. If a
// name came twice, the later value would win.
Values valuesOf(const Parser::Card &card)
{
    Values values;
    for (const Parser::Field &field : card) {
        if (field.value)
            values.insert(field.name, *field.value);
    }
    return values;
}

// Keeps the card's own order and includes fields without a value. Use it to check ordering, or to
// prove that a field was never registered at all.
QStringList namesOf(const Parser::Card &card)
{
    QStringList names;
    for (const Parser::Field &field : card)
        names.append(field.name);
    return names;
}

// The body must end with its own line break, otherwise END:VCARD would be glued to the last
// property and the card would not be closed. An empty body gives a card with only its version.
QByteArray card(const QByteArray &body)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + "END:VCARD\r\n";
}

// Encodes text by hand so that the byte order is the one asked for, whatever the host uses. The
// letter B, U+0042, becomes 42 00 in little-endian order and 00 42 in big-endian order; the
// optional mark is FF FE or FE FF respectively.
QByteArray utf16(const QByteArray &utf8, bool bigEndian, bool mark)
{
    QByteArray bytes;
    if (mark)
        bytes += bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    // The loop runs over UTF-16 code units, not characters, so a character beyond U+FFFF would
    // come out as its two surrogates in the right sequence.
    for (QChar c : QString::fromUtf8(utf8)) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

// Mixes lines that give fields with lines that must give none: the X-ABLabel lines, the folded
// PHOTO and X-ABUID have no counterpart in the expected names. The PHOTO continuation lines also
// check that folded data is not taken for new properties.
const QByteArray kFullCard = card("N:Lemaire;Odile;;Dr;\r\n"
                                  "FN:Dr Odile Lemaire\r\n"
                                  "ORG:Fromagerie des Alpes;Affinage\r\n"
                                  "TITLE:Ma\xC3\xAEtre affineuse\r\n"
                                  "EMAIL;type=INTERNET;type=WORK;type=pref:odile@fromagerie.example\r\n"
                                  "EMAIL;type=INTERNET;type=HOME:odile.l@maison.example\r\n"
                                  "item1.EMAIL;type=INTERNET:o.lemaire@club.example\r\n"
                                  "item1.X-ABLabel:_$!<Other>!$_\r\n"
                                  "TEL;type=WORK;type=VOICE:+33 4 50 00 00 01\r\n"
                                  "TEL;type=CELL:+33 6 00 00 00 02\r\n"
                                  "TEL;type=HOME;type=FAX:+33 4 50 00 00 03\r\n"
                                  "ADR;type=WORK:;;12 rue des Alpages;Annecy;;74000;France\r\n"
                                  "item2.URL;type=WORK:https\\://fromagerie.example\r\n"
                                  "item2.X-ABLabel:_$!<HomePage>!$_\r\n"
                                  "X-AIM;type=HOME:odile74\r\n"
                                  "BDAY;value=date:1970-02-01\r\n"
                                  "CATEGORIES:Fournisseurs,Savoie\r\n"
                                  "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\n"
                                  "  BBBB\r\n"
                                  "  CCCC\r\n"
                                  "X-ABUID:1234-5678\\:ABPerson\r\n");

TEST_F(QVFileParserVCFTest, ReadsACardIntoFieldsOrderedByCode)
{
    const auto parser = loaded(kFullCard);
    EXPECT_EQ(parser->cardCount(), 1u);
    EXPECT_EQ(parser->fileEncoding(), QVTextCodec::UTF8);
    const Parser::Card fields = parser->fieldsForCard(0);
    // The order follows the field codes and not the file: TITLE is the fourth property of the card
    // but comes after the categories here. The empty parts of N and ADR, such as the additional
    // names and the region, register no field.
    const QStringList names = {
        "VCF_N_FAMILY_NAME",
        "VCF_N_GIVEN_NAME",
        "VCF_N_HONORIFIC_PREFIXES",
        "VCF_FN",
        "VCF_ORG",
        "VCF_EMAIL_WORK",
        "VCF_EMAIL_HOME",
        "VCF_EMAIL_OTHER",
        "VCF_TEL_WORK",
        "VCF_TEL_CELL",
        "VCF_FAX_HOME",
        "VCF_CATEGORIES",
        "VCF_TITLE",
        "VCF_BDAY",
        "VCF_AIM_HOME",
        "VCF_ADR_WORK_STREET_ADDRESS",
        "VCF_ADR_WORK_CITY",
        "VCF_ADR_WORK_POSTAL_CODE",
        "VCF_ADR_WORK_COUNTRY",
        "VCF_URL_WORK",
    };
    EXPECT_EQ(namesOf(fields), names);
    EXPECT_EQ(parser->fieldsCount(), quint32(names.size()));
    // A code is built from three parts. The upper 16 bits give the kind, the next byte the type
    // (01 work, 02 home, 03 cell, FF other) and the last byte the part within a structured value.
    // So 0x560D0140 reads as address 560D, work 01, city 40.
    const std::pair<const char *, quint32> codes[] = {
        {"VCF_N_HONORIFIC_PREFIXES", 0x56010004},
        {"VCF_EMAIL_OTHER", 0x5606FF00},
        {"VCF_TEL_CELL", 0x56070300},
        {"VCF_FAX_HOME", 0x56080200},
        {"VCF_AIM_HOME", 0x560C0200},
        {"VCF_ADR_WORK_CITY", 0x560D0140},
        {"VCF_URL_WORK", 0x560E0100},
    };
    // A position in `names` can serve as an index into `fields` because the two lists have just
    // been compared entry by entry.
    for (const auto &[name, code] : codes)
        EXPECT_EQ(fields[names.indexOf(name)].code, code) << name;
    EXPECT_EQ(fields[names.indexOf("VCF_BDAY")].type, Parser::kDateFieldType);
    EXPECT_EQ(fields[names.indexOf("VCF_FN")].type, 0);

    // Several values differ from the raw text: the parts of ORG are joined with a comma and a
    // space, the escaped colon of the URL is restored, the date follows the French locale, and the
    // categories end with a comma after the last one.
    const Values expected = {
        {"VCF_N_FAMILY_NAME", "Lemaire"},
        {"VCF_N_GIVEN_NAME", "Odile"},
        {"VCF_N_HONORIFIC_PREFIXES", "Dr"},
        {"VCF_FN", "Dr Odile Lemaire"},
        {"VCF_ORG", "Fromagerie des Alpes, Affinage"},
        {"VCF_TITLE", u"Ma\u00EEtre affineuse"_qs},
        {"VCF_EMAIL_WORK", "odile@fromagerie.example"},
        {"VCF_EMAIL_HOME", "odile.l@maison.example"},
        {"VCF_EMAIL_OTHER", "o.lemaire@club.example"},
        {"VCF_TEL_WORK", "+33 4 50 00 00 01"},
        {"VCF_TEL_CELL", "+33 6 00 00 00 02"},
        {"VCF_FAX_HOME", "+33 4 50 00 00 03"},
        {"VCF_ADR_WORK_STREET_ADDRESS", "12 rue des Alpages"},
        {"VCF_ADR_WORK_CITY", "Annecy"},
        {"VCF_ADR_WORK_POSTAL_CODE", "74000"},
        {"VCF_ADR_WORK_COUNTRY", "France"},
        {"VCF_URL_WORK", "https://fromagerie.example"},
        {"VCF_AIM_HOME", "odile74"},
        {"VCF_BDAY", "01/02/1970"},
        {"VCF_CATEGORIES", "Fournisseurs,Savoie,"},
    };
    EXPECT_EQ(valuesOf(fields), expected);
    EXPECT_EQ(parser->categories(), QStringList({"Fournisseurs", "Savoie"}));
    // The description lists the fields of the whole file but carries no values, unlike the result
    // of `fieldsForCard()`.
    EXPECT_TRUE(valuesOf(parser->fieldsDescription()).isEmpty());
}

TEST_F(QVFileParserVCFTest, FoldingQuotedPrintableAndEscapes)
{
    // Unfolding removes the line break and one blank after it, so "Jean-Bap" and " tiste" join
    // without a gap. A soft break drops the final "=" but keeps the space before it. Escapes must
    // be resolved in a single pass: the text C:\\new becomes C:\new, whereas a second pass would
    // take the remaining \n for a line break and turn it into a space. A colon inside a quoted
    // parameter does not start the value.
    const struct
    {
        const char *label;
        QByteArray line;
        const char *field;
        QString value;
    } cases[] = {
        {"folded with a space", "FN:Jean-Bap\r\n tiste Durand\r\n", "VCF_FN", "Jean-Baptiste Durand"},
        {"folded with a tab", "FN:Ann\r\n\te\r\n", "VCF_FN", "Anne"},
        {"folded with LF only", "FN:Ma\n rc\n", "VCF_FN", "Marc"},
        {"quoted-printable UTF-8 with a soft break",
         "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Ren=C3=A9e =\r\nMartin\r\n", "VCF_FN",
         u"Ren\u00E9e Martin"_qs},
        {"quoted-printable Latin 1, bare parameter", "FN;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:H=E9l=E8ne\r\n",
         "VCF_FN", u"H\u00E9l\u00E8ne"_qs},
        {"quoted-printable line break", "TITLE;ENCODING=QUOTED-PRINTABLE:Chef=0D=0Ade rayon\r\n", "VCF_TITLE",
         "Chef de rayon"},
        {"escaped comma", "ORG:Dupont\\, Fils et Cie\r\n", "VCF_ORG", "Dupont, Fils et Cie"},
        {"escaped line break", "TITLE:Chef\\nde rayon\r\n", "VCF_TITLE", "Chef de rayon"},
        {"one pass: an escaped backslash before n", "TITLE:C:\\\\new\r\n", "VCF_TITLE", "C:\\new"},
        {"escaped ; and :", "TITLE:a\\;b\\:c\r\n", "VCF_TITLE", "a;b:c"},
        {"escaped ; in a part", "ORG:;Vente\\; Achat\r\n", "VCF_ORG", "Vente; Achat"},
        {"a quoted parameter holding : and ;", "TEL;X-LABEL=\"a:b;c\";TYPE=HOME:05 66\r\n", "VCF_TEL_HOME",
         "05 66"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto parser = loaded(card(c.line));
        EXPECT_EQ(valuesOf(parser->fieldsForCard(0)).value(c.field), c.value);
    }
}

// The organisation's name comes first, then its units; blank parts are
// left out.
TEST_F(QVFileParserVCFTest, AnOrganisationKeepsItsNameAndItsUnits)
{
    // The split happens at unescaped semicolons, before escapes are resolved: "Dupont\;
    // Fils;Atelier" has two parts, not three. Parts that are blank are then left out before
    // joining, so "Acme; ;Export" gives no doubled comma.
    const std::pair<QByteArray, QString> cases[] = {
        {"ORG:Acme\r\n", "Acme"},
        {"ORG:Acme;Ventes\r\n", "Acme, Ventes"},
        {"ORG:Acme;Ventes;Export Asie\r\n", "Acme, Ventes, Export Asie"},
        {"ORG:Acme; ;Export\r\n", "Acme, Export"},
        {"ORG:;Ventes\r\n", "Ventes"},
        {"ORG:Acme;\r\n", "Acme"},
        {"ORG:Dupont\\; Fils;Atelier\r\n", "Dupont; Fils, Atelier"},
        {"ORG;CHARSET=UTF-8:Caf\xC3\xA9 du Port;Cuisine\r\n", u"Caf\u00E9 du Port, Cuisine"_qs},
    };
    for (const auto &[line, value] : cases) {
        SCOPED_TRACE(line.toStdString());
        const auto parser = loaded(card(line));
        EXPECT_EQ(valuesOf(parser->fieldsForCard(0)).value("VCF_ORG"), value);
    }
}

TEST_F(QVFileParserVCFTest, NamesAndParametersIgnoreCase)
{
    // FAX turns a telephone into a fax wherever it stands among the parameters, and the remaining
    // type picks the field. There is no cell fax here, so CELL with FAX falls to the "other" fax.
    // A group prefix such as "Work." is ignored and does not act as a type.
    const struct
    {
        const char *label;
        QByteArray line;
        const char *field;
    } cases[] = {
        {"lower-case parameter", "tel;TYPE=home:01\r\n", "VCF_TEL_HOME"},
        {"mixed case", "Email;Type=Work:a@b.example\r\n", "VCF_EMAIL_WORK"},
        {"telephone without parameters", "TEL:01\r\n", "VCF_TEL_OTHER"},
        {"e-mail without parameters", "EMAIL:a@b.example\r\n", "VCF_EMAIL_OTHER"},
        {"vCard 2.1 bare types", "TEL;WORK;FAX:01\r\n", "VCF_FAX_WORK"},
        {"vCard 4 quoted list", "TEL;TYPE=\"cell,voice\":01\r\n", "VCF_TEL_CELL"},
        {"fax before its kind", "TEL;TYPE=FAX;TYPE=WORK:01\r\n", "VCF_FAX_WORK"},
        {"cell fax", "TEL;TYPE=CELL,FAX:01\r\n", "VCF_FAX_OTHER"},
        {"birthday without parameters", "BDAY:1980-12-24\r\n", "VCF_BDAY"},
        {"a group of any name", "Work.TEL;TYPE=WORK:01\r\n", "VCF_TEL_WORK"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Written out instead of using `card()`, so that the lower-case card delimiters are tested
        // as well. It also shows that a card without a VERSION line is accepted.
        const auto parser = loaded("begin:vcard\r\n" + c.line + "end:vcard\r\n");
        ASSERT_EQ(parser->cardCount(), 1u);
        const Values values = valuesOf(parser->fieldsForCard(0));
        // Comparing the whole key list proves that the line filled this one field and no second
        // one, for instance not both a telephone and a fax.
        EXPECT_EQ(values.keys(), QStringList{c.field});
    }
}

TEST_F(QVFileParserVCFTest, ACardEndsWhereTheNextBegins)
{
    // The first card has no END line, so the second BEGIN has to close it. The lines before the
    // first BEGIN and after the last END belong to no card: the "Outside" name and the home
    // telephone must not appear anywhere.
    const auto parser = loaded("FN:Outside\r\n"
                               "BEGIN:VCARD\r\nFN:Alice Roy\r\nTEL;TYPE=WORK:01\r\n"
                               "BEGIN:VCARD\r\nFN:Bruno Caron\r\nEND:VCARD\r\n"
                               "TEL;TYPE=HOME:02\r\n");
    ASSERT_EQ(parser->cardCount(), 2u);
    EXPECT_EQ(valuesOf(parser->fieldsForCard(0)), Values({{"VCF_FN", "Alice Roy"}, {"VCF_TEL_WORK", "01"}}));
    EXPECT_EQ(valuesOf(parser->fieldsForCard(1)), Values({{"VCF_FN", "Bruno Caron"}}));
    // Lines outside the cards register nothing.
    EXPECT_EQ(namesOf(parser->fieldsDescription()), QStringList({"VCF_FN", "VCF_TEL_WORK"}));
    // An index out of range, on either side, is answered with the file's fields without values.
    // The size of 2 checked below is that of the description, VCF_FN and VCF_TEL_WORK.
    EXPECT_TRUE(valuesOf(parser->fieldsForCard(-1)).isEmpty());
    EXPECT_TRUE(valuesOf(parser->fieldsForCard(2)).isEmpty());
    EXPECT_EQ(parser->fieldsForCard(2).size(), 2);
}

TEST_F(QVFileParserVCFTest, UTF16InEitherOrderWithOrWithoutAMark)
{
    const QByteArray text = card("FN:Zo\xC3\xA9 Faure\r\n");
    // Without a mark, the byte order is recognised from the first letter of BEGIN: 42 00 means
    // little-endian, 00 42 big-endian.
    const struct
    {
        const char *label;
        QByteArray data;
        bool swapped;
        bool mark;
    } cases[] = {
        {"LE with mark", utf16(text, false, true), false, true},
        {"BE with mark", utf16(text, true, true), true, true},
        {"LE from the letter B", utf16(text, false, false), false, false},
        {"BE from the letter B", utf16(text, true, false), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto parser = loaded(c.data);
        EXPECT_EQ(parser->fileEncoding(), QVTextCodec::UTF16);
        // This is true even when there is no mark, so it does not tell whether the file starts
        // with one; `fileUnicodeHeader()` does.
        EXPECT_TRUE(parser->fileEncodingHeader());
        EXPECT_EQ(parser->fileUnicodeSwapped(), c.swapped);
        EXPECT_EQ(parser->fileUnicodeHeader(), c.mark);
        EXPECT_EQ(valuesOf(parser->fieldsForCard(0)).value("VCF_FN"), u"Zo\u00E9 Faure"_qs);
        // Once a file is found to be UTF-16, a byte-oriented encoding is refused. The plain file
        // below shows the reverse: UTF-16 is refused, while UTF-8 and Mac OS Roman both remain
        // possible choices.
        EXPECT_TRUE(parser->validateFileEncoding(QVTextCodec::UTF16));
        EXPECT_FALSE(parser->validateFileEncoding(QVTextCodec::UTF8));
    }
    const auto plain = loaded(text);
    EXPECT_FALSE(plain->validateFileEncoding(QVTextCodec::UTF16));
    EXPECT_TRUE(plain->validateFileEncoding(QVTextCodec::UTF8));
    EXPECT_TRUE(plain->validateFileEncoding(QVTextCodec::MacOSRoman));
}

TEST_F(QVFileParserVCFTest, SettingTheEncodingRereadsTheCards)
{
    const auto parser = loaded(card("FN:Zo\xC3\xA9\r\n"));
    parser->setFileEncoding(QVTextCodec::MacOSRoman);
    EXPECT_EQ(valuesOf(parser->fieldsForCard(0)).value("VCF_FN"), u"Zo\u221A\u00A9"_qs);
    // A lone 8E is not valid UTF-8, so detection falls back to Mac OS Roman, where that byte is é.
    const auto roman = loaded(card("FN:Zo\x8E\r\n"));
    EXPECT_EQ(roman->fileEncoding(), QVTextCodec::MacOSRoman);
    EXPECT_EQ(valuesOf(roman->fieldsForCard(0)).value("VCF_FN"), u"Zo\u00E9"_qs);
}

// The order of these lines matters to the "first one" treatments: the cell telephone precedes the
// work ones, the work e-mail precedes the others, and the first address has no type and no
// country. Two work telephones check joining, and the streets of two and six lines check
// splitting.
const QByteArray kTreatedCard = card("N:Garnier;Luc;;;\r\n"
                                     "FN:Luc Garnier\r\n"
                                     "TEL;TYPE=CELL:06 11\r\n"
                                     "EMAIL;TYPE=WORK:luc@atelier.example\r\n"
                                     "TEL;TYPE=WORK:01 22\r\n"
                                     "TEL;TYPE=WORK:01 33\r\n"
                                     "EMAIL;TYPE=HOME:luc@maison.example\r\n"
                                     "EMAIL:luc@autre.example\r\n"
                                     "TEL;TYPE=FAX;TYPE=WORK:01 44\r\n"
                                     "TEL;TYPE=HOME,FAX:01 55\r\n"
                                     "ADR:;;1 place du March\xC3\xA9;Dijon;;21000;\r\n"
                                     "ADR;TYPE=WORK:;;3 rue Haute\\n2e \xC3\xA9tage;Beaune;;21200;France\r\n"
                                     "ADR;TYPE=HOME:;;a\\nb\\nc\\nd\\ne\\nf;Nuits;;;\r\n");

TEST_F(QVFileParserVCFTest, TheSixTreatments)
{
    // For e-mails, telephones and faxes, 1 joins the values in file order under one untyped name
    // and 2 keeps just the first. With 2 for addresses, the country stays absent because the first
    // address has none; it must not be borrowed from the second. With the street flag, the work
    // street gives its first line under the plain name and its second under the suffix _1, while
    // the six-line home street gives no field under the plain name, though its city stays.
    const struct
    {
        const char *label;
        Treatments treatments;
        Values present;     // fields with these values
        QStringList absent; // fields not in the description
    } cases[] = {
        {"all by type",
         {},
         {{"VCF_N_FAMILY_NAME", "Garnier"},
          {"VCF_FN", "Luc Garnier"},
          {"VCF_TEL_CELL", "06 11"},
          {"VCF_TEL_WORK", "01 22, 01 33"},
          {"VCF_EMAIL_WORK", "luc@atelier.example"},
          {"VCF_EMAIL_HOME", "luc@maison.example"},
          {"VCF_EMAIL_OTHER", "luc@autre.example"},
          {"VCF_FAX_WORK", "01 44"},
          {"VCF_FAX_HOME", "01 55"},
          {"VCF_ADR_OTHER_STREET_ADDRESS", u"1 place du March\u00E9"_qs},
          {"VCF_ADR_WORK_STREET_ADDRESS", u"3 rue Haute 2e \u00E9tage"_qs},
          {"VCF_ADR_WORK_CITY", "Beaune"},
          {"VCF_ADR_HOME_STREET_ADDRESS", "a b c d e f"},
          {"VCF_ADR_HOME_CITY", "Nuits"}},
         {"VCF_N_FN", "VCF_EMAIL", "VCF_TEL", "VCF_FAX", "VCF_ADR_CITY", "VCF_ADR_WORK_STREET_ADDRESS_1"}},
        {"family name first",
         {.name = 1},
         {{"VCF_N_FN", "Garnier Luc"}},
         {"VCF_FN", "VCF_N_FAMILY_NAME", "VCF_FN_N"}},
        {"formatted name first",
         {.name = 2},
         {{"VCF_FN_N", "Luc Garnier"}},
         {"VCF_FN", "VCF_N_GIVEN_NAME", "VCF_N_FN"}},
        {"all e-mails",
         {.mail = 1},
         {{"VCF_EMAIL", "luc@atelier.example, luc@maison.example, luc@autre.example"}},
         {"VCF_EMAIL_WORK", "VCF_EMAIL_OTHER"}},
        {"first e-mail, after a telephone",
         {.mail = 2},
         {{"VCF_EMAIL", "luc@atelier.example"}},
         {"VCF_EMAIL_HOME"}},
        {"all telephones, faxes by type",
         {.tel = 1},
         {{"VCF_TEL", "06 11, 01 22, 01 33"}, {"VCF_FAX_WORK", "01 44"}, {"VCF_FAX_HOME", "01 55"}},
         {"VCF_TEL_WORK", "VCF_TEL_CELL"}},
        {"first telephone", {.tel = 2}, {{"VCF_TEL", "06 11"}}, {"VCF_TEL_WORK"}},
        {"all faxes",
         {.fax = 1},
         {{"VCF_FAX", "01 44, 01 55"}, {"VCF_TEL_WORK", "01 22, 01 33"}},
         {"VCF_FAX_HOME"}},
        {"first fax", {.fax = 2}, {{"VCF_FAX", "01 44"}}, {"VCF_FAX_WORK"}},
        {"first address only",
         {.adr = 2},
         {{"VCF_ADR_STREET_ADDRESS", u"1 place du March\u00E9"_qs}, {"VCF_ADR_CITY", "Dijon"}},
         {"VCF_ADR_WORK_CITY", "VCF_ADR_OTHER_CITY", "VCF_ADR_COUNTRY"}},
        {"street lines",
         {.adr = Parser::kSplitStreetFlag},
         {{"VCF_ADR_WORK_STREET_ADDRESS", "3 rue Haute"},
          {"VCF_ADR_WORK_STREET_ADDRESS_1", u"2e \u00E9tage"_qs},
          {"VCF_ADR_HOME_CITY", "Nuits"}},
         {"VCF_ADR_HOME_STREET_ADDRESS", "VCF_ADR_WORK_STREET_ADDRESS_2"}},
        {"category tasks change nothing here",
         {.categories = Parser::kCategoryTasksFlag},
         {{"VCF_FN", "Luc Garnier"}},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto parser = loaded(kTreatedCard, c.treatments);
        const Parser::Card fields = parser->fieldsForCard(0);
        const Values values = valuesOf(fields);
        for (auto it = c.present.cbegin(); it != c.present.cend(); ++it)
            EXPECT_EQ(values.value(it.key()), it.value()) << it.key().toStdString();
        // Absence is checked on the names, not the values: a field registered but empty would be
        // missing from `values` too and would slip through.
        const QStringList names = namesOf(fields);
        for (const QString &name : c.absent)
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
    }
}

TEST_F(QVFileParserVCFTest, NameTreatmentsDoNotDependOnTheOrderOfTheLines)
{
    // Treatment 1 prefers N and treatment 2 prefers FN, and either falls back to the other line if
    // its own is missing. The last row shows the fallback from FN to N, which puts the family name
    // first: "Garnier Luc".
    const struct
    {
        QByteArray body;
        quint32 treatment;
        const char *field;
        const char *value;
    } cases[] = {
        {"FN:Luc Garnier\r\nN:Garnier;Luc;;;\r\n", 1, "VCF_N_FN", "Garnier Luc"},
        {"N:Garnier;Luc;;;\r\nFN:Luc Garnier\r\n", 1, "VCF_N_FN", "Garnier Luc"},
        {"FN:Luc Garnier\r\n", 1, "VCF_N_FN", "Luc Garnier"},
        {"N:Garnier;Luc;;;\r\nFN:Luc Garnier\r\n", 2, "VCF_FN_N", "Luc Garnier"},
        {"FN:Luc Garnier\r\nN:Garnier;Luc;;;\r\n", 2, "VCF_FN_N", "Luc Garnier"},
        {"N:Garnier;Luc;;;\r\n", 2, "VCF_FN_N", "Garnier Luc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const auto parser = loaded(card(c.body), {.name = c.treatment});
        // The whole map is compared, so the line that was not chosen must leave no value behind
        // under another name.
        EXPECT_EQ(valuesOf(parser->fieldsForCard(0)), Values({{c.field, c.value}}));
    }
}

TEST_F(QVFileParserVCFTest, ChangingATreatmentRescansTheFields)
{
    auto parser = loaded(kTreatedCard);
    EXPECT_TRUE(namesOf(parser->fieldsDescription()).contains("VCF_N_FAMILY_NAME"));
    parser->setNameTreatment(1);
    // The cards were already scanned by `load()` under the previous treatment. The new scan also
    // has to discard the fields registered then, or the old names would stay in the description
    // beside VCF_N_FN.
    parser->loadCards();
    const QStringList names = namesOf(parser->fieldsDescription());
    EXPECT_FALSE(names.contains("VCF_N_FAMILY_NAME"));
    EXPECT_FALSE(names.contains("VCF_FN"));
    EXPECT_TRUE(names.contains("VCF_N_FN"));
}

TEST_F(QVFileParserVCFTest, Categories)
{
    // The file's list gathers categories in order of first appearance, without repeats and with
    // blanks trimmed: "Amis" from the second card adds nothing. The card's own field keeps its
    // text, hence the space left in "Amis, Travail,".
    const auto parser = loaded(card("CATEGORIES:Famille,Amis\r\n") + card("CATEGORIES:Amis, Travail\r\n") +
                               card("CATEGORIES:\r\n") + card("CATEGORIES:A\r\nCATEGORIES:B,\r\n"));
    EXPECT_EQ(parser->categories(), QStringList({"Famille", "Amis", "Travail", "A", "B"}));
    EXPECT_EQ(Parser::cardField(parser->fieldsForCard(0), "VCF_CATEGORIES"), "Famille,Amis,");
    EXPECT_EQ(Parser::cardField(parser->fieldsForCard(1), "VCF_CATEGORIES"), "Amis, Travail,");
    // An empty CATEGORIES line gives no value at all, not a lone comma.
    EXPECT_EQ(Parser::cardField(parser->fieldsForCard(2), "VCF_CATEGORIES"), std::nullopt);
    // Two lines in one card are joined, and the comma already ending "B," is not doubled.
    EXPECT_EQ(Parser::cardField(parser->fieldsForCard(3), "VCF_CATEGORIES"), "A,B,");
    EXPECT_EQ(parser->fieldsForCard(0).first().code, quint32(Parser::Categories));
}

TEST_F(QVFileParserVCFTest, Birthdays)
{
    // Dates with or without hyphens are accepted, and a time after the date is dropped. Text that
    // is not a full date, such as --0415 with no year, is kept unchanged instead of being lost.
    const std::pair<QByteArray, QString> cases[] = {
        {"BDAY:1970-02-01", "01/02/1970"},
        {"BDAY;VALUE=date:19851130", "30/11/1985"},
        {"BDAY:2001-03-04T10:00:00Z", "04/03/2001"},
        {"BDAY:1990-02-30", "1990-02-30"}, // no such day: the text, which the import leaves empty
        {"BDAY:--0415", "--0415"},
    };
    for (const auto &[line, value] : cases) {
        SCOPED_TRACE(line.toStdString());
        const auto parser = loaded(card(line + "\r\n"));
        EXPECT_EQ(Parser::cardField(parser->fieldsForCard(0), "VCF_BDAY"), value);
    }
}

TEST_F(QVFileParserVCFTest, SampleValuesComeFromTheFirstCardThatHasThem)
{
    // The samples are drawn from several cards: Alice's name is not replaced by Bruno's, and his
    // telephone still fills a field Alice lacks. The empty TITLE supplies no sample, so it is
    // missing from the map.
    const auto parser = loaded(card("FN:Alice Roy\r\n") + card("FN:Bruno Caron\r\nTEL;TYPE=HOME:02\r\n") +
                               card("TITLE:\r\nTEL:03\r\n"));
    const Values sample = valuesOf(parser->fieldsForValidation());
    EXPECT_EQ(sample, Values({{"VCF_FN", "Alice Roy"}, {"VCF_TEL_HOME", "02"}, {"VCF_TEL_OTHER", "03"}}));
}

TEST_F(QVFileParserVCFTest, KindsAreComparedExactly)
{
    // The values are chosen to catch a test made with a bare bit mask. The telephone kind 5607
    // contains the bits of the e-mail kind 5606, and the "other" type FF contains those of work
    // 01, so `code & kind` would report matches that are wrong.
    Parser::Card card = {
        {"VCF_TEL_OTHER", Parser::Telephone | Parser::Other, 0, QStringLiteral("01")},
        {"VCF_ADR_OTHER_CITY", Parser::Address | Parser::Other | 0x40, 0, QStringLiteral("Dijon")},
        {"VCF_EMAIL_WORK", Parser::EMail | Parser::Work, 0, QStringLiteral("")},
    };
    EXPECT_TRUE(Parser::checkCardFields(card, Parser::Telephone));
    EXPECT_FALSE(Parser::checkCardFields(card, Parser::EMail)); // empty, and a telephone is no e-mail
    EXPECT_FALSE(Parser::checkCardFields(card, Parser::Fax));
    // The code being sought leaves out the part, so the city, part 40, still counts as an address
    // of type "other". Leaving out the type as well, two lines below, matches an address of any
    // type.
    EXPECT_TRUE(Parser::checkCardFields(card, Parser::Address | Parser::Other));
    EXPECT_FALSE(Parser::checkCardFields(card, Parser::Address | Parser::Work));
    EXPECT_TRUE(Parser::checkCardFields(card, Parser::Address));
    EXPECT_EQ(Parser::addressFieldName(Parser::Work, 0x32), "VCF_ADR_WORK_STREET_ADDRESS_2");
    EXPECT_EQ(Parser::addressFieldName(Parser::NoType, 0x70), "VCF_ADR_COUNTRY");
}

TEST_F(QVFileParserVCFTest, FilesWithoutCardsGetAnError)
{
    // A file holding nothing but line breaks counts as empty, the same as one with no bytes. An
    // END line without its BEGIN does not make a card.
    const std::pair<QByteArray, int> cases[] = {
        {QByteArray(), QVError::FileEmptyError},
        {"\r\n\n\r", QVError::FileEmptyError},
        // Read, but without a card: told so, not called unreadable.
        {"Nom;Ville\nAnne;Lyon\n", QVError::VCardWithoutCardsError},
        {"FN:Alone\r\nEND:VCARD\r\n", QVError::VCardWithoutCardsError},
    };
    for (const auto &[data, code] : cases) {
        SCOPED_TRACE(data.toStdString());
        // Built directly because `loaded()` expects success. The path is passed only so that the
        // error can report it; the data comes from memory.
        Parser parser(data, kQVVCFFormat, QStringLiteral("/tmp/cards.vcf"));
        QVError error;
        EXPECT_FALSE(parser.load(&error));
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.filePath(), "/tmp/cards.vcf");
    }
}

// The look at a file's start that tells a vCard file without reading it:
// a card's beginning in any case and in UTF-16 too; not one in other text.
TEST_F(QVFileParserVCFTest, TheStartOfAFileShowsWhetherItMayHoldCards)
{
    // The length of 26 is 13 code units of two bytes, without the terminator. The units are copied
    // as they lie in memory, so they agree with the FF FE mark on a little-endian host.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) +
                             QByteArray(reinterpret_cast<const char *>(u"BEGIN:VCARD\r\n"), 26);
    // The calendar line shares its first nine characters with a card's beginning, and "BEGIN:VCAR"
    // is one letter short; both must be refused, so the complete word is needed. Text before the
    // beginning does no harm.
    const std::pair<QByteArray, bool> cases[] = {
        {"BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n", true},
        {"\r\n\r\nbegin:vcard\nfn:x\n", true},
        {"garbage first\nBeGiN:vCaRd\n", true},
        {utf16, true},
        {"BEGIN:VCALENDAR\r\n", false},
        {"BEGIN:VCAR", false},
        {"Nom;Ville\nAnne;Lyon\n", false},
        {QByteArray(), false},
    };
    // Printed in hexadecimal because the UTF-16 sample contains zero bytes, which would make a
    // plain text message hard to read.
    for (const auto &[head, holds] : cases)
        EXPECT_EQ(Parser::mayHoldCards(head), holds) << head.toHex().toStdString();
}

} // namespace

#pragma once
// What the field-mapping sheet of a vCard file edits: how the cards are cut
// into fields (the parser's six treatments: names, e-mail addresses,
// telephones, faxes, addresses and categories), which of the fields found
// become columns of the new list (a mapping row per field, in the parser's
// order), and whether each category gets a task of its own. The document
// applies it to the parser and builds the list (buildList).
//
// Treatments change the fields: after a change, readCards makes the parser
// read the cards again and rebuilds the rows, which keep their on state by
// title.
//
// Two stored forms: profiles (the treatments and, by field code, which
// fields are imported, so that a profile fits a file whose fields come in
// another order), and the treatments remembered in the user defaults for
// the next import, stored only when an import is confirmed.

#include "io/QVFileParserVCF.h"
#include "io/QVImportMapping.h"
#include "io/QVImportPairing.h"
#include "platform/QVError.h"
#include "values/QVNumberFormatter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <limits>
#include <memory>

class QVList;
class QVProgress;

class QVVCardMappingOptions
{
public:
    // Modes of the name treatment.
    enum NameTreatment : quint32
    {
        NameParts = 0,         // the name's parts
        NameThenFormatted = 1, // the name, else the formatted name
        FormattedThenName = 2, // the formatted name, else the name
    };
    // Modes of the e-mail, telephone and fax treatments (their low 16 bits).
    enum ListTreatment : quint32
    {
        ByType = 0,   // a column per type (work, home, ...)
        AllInOne = 1, // every one in one column
        FirstOnly = 2,
    };
    // Modes of the address treatment (its low 16 bits); street lines in
    // columns of their own with QVFileParserVCF::kSplitStreetFlag.
    enum AddressTreatment : quint32
    {
        AddressesByType = 0,
        FirstAddressOnly = 2,
    };
    static constexpr quint32 kModeMask = 0xFFFF;

    quint32 nameTreatment = NameParts;
    quint32 mailTreatment = ByType;
    quint32 telTreatment = ByType;
    quint32 faxTreatment = ByType;
    quint32 adrTreatment = AddressesByType | QVFileParserVCF::kSplitStreetFlag;
    quint32 categoriesTreatment = QVFileParserVCF::kCategoryTasksFlag;
    QVImportMapping mapping;

    QVVCardMappingOptions();

    // Each setter checks its mode and keeps the treatment's flags; false,
    // nothing changed, for a mode the treatment does not have.
    bool setNameTreatment(quint32 mode);
    bool setMailTreatment(quint32 mode);
    bool setTelTreatment(quint32 mode);
    bool setFaxTreatment(quint32 mode);
    bool setAddressTreatment(quint32 mode, bool splitStreet);
    bool splitsStreet() const { return adrTreatment & QVFileParserVCF::kSplitStreetFlag; }
    // One task per category: what the user chose, and whether the import
    // makes them: only when the cards hold a category and their field is
    // imported into a text column.
    bool categoryTasks() const { return categoriesTreatment & QVFileParserVCF::kCategoryTasksFlag; }
    void setCategoryTasks(bool tasks);
    bool categoryTasksOffered(const QVFileParserVCF &parser) const;
    bool makesCategoryTasks(const QVFileParserVCF &parser) const
    {
        return categoryTasks() && categoryTasksOffered(parser);
    }
    // Row `row` imported or not.
    void setFieldOn(int row, bool on);

    // The parser's treatments set to these (the cards read again only when
    // one differs), then the rows rebuilt for its fields.
    void readCards(QVFileParserVCF &parser);
    // The treatments given to a parser about to load: it reads its cards
    // once, under them.
    void setTreatmentsBeforeLoad(QVFileParserVCF &parser) const;
    // The rows rebuilt for the parser's fields, one per field in the
    // parser's order: new columns, a field keeping what the user chose for
    // it (on, title, type) while its code stays; or, in template mode, the
    // template's columns `templateColumns`, each field paired with one that
    // keeps all its values, by kind, then title, then place
    // (QVImportPairing); a field no column keeps is left unpaired and off.
    struct TemplateColumn
    {
        QString identifier;
        quint32 type = 0;
        QString title;
        quint32 contentType = 0;
    };
    void buildFieldsFor(const QVFileParserVCF &parser, const QList<TemplateColumn> &templateColumns = {});
    // Template mode: the template column a row fills (its identifier and
    // type), the row that had it taking this row's former one.
    void assignTemplateColumn(int row, const TemplateColumn &column);

    // The number format numbers are read with; none: the default.
    QVNumberFormatterConstPtr numberFormatter;
    // The mapping as the import reads with it (the number format above).
    QVImportMapping readingMapping() const;

    // The values of each field of the parser's description, card after
    // card (the first `cards` of them), the empty ones left out.
    static QList<QStringList> valuesOfFields(const QVFileParserVCF &parser,
                                             quint32 cards = std::numeric_limits<quint32>::max());
    // Cards whose values the pairing with a template's columns reads.
    static constexpr quint32 kPairingCards = 2000;
    // The values of the fields that are on the import would lose or
    // replace, the type of their column not reading them as written
    // (QVImportPairing::fateOfValue).
    QVImportPairing::Losses losses(const QVFileParserVCF &parser) const;
    // New columns: the fields (by their index in the cards' fields) made
    // text columns.
    void keepFieldsAsText(const QList<qint32> &fieldIndexes);

    // The new list of the cards: the parser read with these treatments, the
    // fields that are on as its columns, and the category tasks. Nothing,
    // with the error, when no list can be made or the progress is cancelled
    // (no error then).
    std::unique_ptr<QVList> buildList(QVFileParserVCF &parser, QVError *error = nullptr,
                                      QVProgress *progress = nullptr) const;
    // Template mode: a template's list of the new document's own, filled in
    // place; false when cancelled.
    bool fillTemplateList(QVList &templateList, QVFileParserVCF &parser, QVProgress *progress = nullptr) const;

    // The title of a field of the parser's description ("VCF_EMAIL_WORK"):
    // its name in the string tables, or its kind's and type's, else the
    // name itself without its "VCF_" prefix.
    static QString fieldTitle(const QString &name);

    // --- the user-defaults form: the treatments of the last import
    static constexpr const char *kNameTreatmentKey = "VCF_VCF_NAME_TREATMENT";
    static constexpr const char *kMailTreatmentKey = "VCF_VCF_MAIL_TREATMENT";
    static constexpr const char *kTelTreatmentKey = "VCF_VCF_TEL_TREATMENT";
    static constexpr const char *kFaxTreatmentKey = "VCF_VCF_FAX_TREATMENT";
    static constexpr const char *kAdrTreatmentKey = "VCF_VCF_ADR_TREATMENT";
    static constexpr const char *kCategoriesTreatmentKey = "VCF_CATEGORIES_TREATMENT_CATEGORIES";
    // The options with the remembered treatments (the defaults above when
    // none is stored or a stored one is damaged), and no rows.
    static QVVCardMappingOptions remembered();
    void rememberTreatments() const;

    // --- the profile form
    static constexpr const char *kProfilesKey = "QVList_Open_File_Parser_VCF_Profils_Archived";
    static constexpr const char *kContentTypeKey = "QVColumn_Content_Type";
    QVariantMap profile() const;
    // The profile's treatments (a missing or damaged one reads as 0) and
    // number format, the cards read again and the rows rebuilt; then, by
    // field code, what the profile says of each field. New columns: the
    // fields it knows come first, in its order, with its titles, types and
    // on states; the others follow, off. Template mode
    // (`templateColumns`): each field takes the template column the
    // profile gave its code, when the template still has it; the others
    // fill nothing. A profile that names no field leaves the rows as built.
    void applyProfile(const QVariantMap &profile, QVFileParserVCF &parser,
                      const QList<TemplateColumn> &templateColumns = {});

    // The six treatments, in the order of the keys above.
    struct Treatment
    {
        const char *defaultsKey;
        const char *profileKey;
        quint32 QVVCardMappingOptions::*member;
        void (QVFileParserVCF::*set)(quint32);
        quint32 (QVFileParserVCF::*get)() const;
    };
    static const Treatment kTreatments[6];

private:
    // Template mode: the template's columns the rows were built for.
    QList<TemplateColumn> mTemplateColumns;
};

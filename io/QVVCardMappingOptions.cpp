/*
 * Keeps the choices of a vCard import and carries them to the parser and the list builder. The
 * treatments say how the parser turns cards into fields, so they reach it first; buildFieldsFor
 * then makes one mapping row for each field the parser describes. The builder, the pairing and the
 * count of losses read values through readingMapping, a copy of the mapping holding the chosen
 * number format. The rows fit the treatments they were built under, so readCards must follow a
 * change of treatment. One table, kTreatments, serves the parser, the user defaults and the
 * profiles alike.
 */
#include "io/QVVCardMappingOptions.h"

#include "io/QVCategoryTasks.h"
#include "io/QVImportBuilder.h"
#include "io/QVImportPairing.h"
#include "io/QVImportProfileKeys.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVKeyedUnarchiver.h"
#include "platform/QVProgress.h"
#include "platform/QVUserDefaults.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

using QVImportProfileKeys::kColumnsKey;
using QVImportProfileKeys::kIdentifierKey;
using QVImportProfileKeys::kNumberFormatKey;
using QVImportProfileKeys::kOnKey;

// A treatment read from the defaults or a profile: a number that fits in
// 32 bits, else the value given.
quint32 treatmentOf(const QVariant &value, quint32 otherwise)
{
    bool ok = false;
    // A missing or non-numeric value leaves ok false. The range is tested before the cast, which
    // would wrap: 4294967296 would become 0 and pass for a real treatment.
    const qlonglong number = value.toLongLong(&ok);
    return ok && number >= 0 && number <= 0xFFFFFFFFLL ? quint32(number) : otherwise;
}

// The title of a field of a kind of work, home or other ("VCF_EMAIL_WORK",
// "VCF_ADR_HOME_CITY"): the kind's title and the type's; nothing when the
// name has no such type or the tables no such kind.
std::optional<QString> typedFieldTitle(const QString &name)
{
    static const QLatin1StringView kAddress("VCF_ADR_");
    for (const char *type : {"WORK", "HOME", "OTHER"}) {
        // The suffix's leading underscore makes its length also that of the type and the
        // underscore after it. For "VCF_ADR_HOME_CITY", 8 + 5 characters are skipped, leaving
        // "CITY", and the kind looked up is "VCF_ADR_CITY".
        const QString suffix = u'_' + QLatin1StringView(type);
        QString kind;
        if (name.endsWith(suffix))
            kind = name.chopped(suffix.size());
        else if (name.startsWith(kAddress + QLatin1StringView(type) + u'_'))
            kind = kAddress + name.mid(kAddress.size() + suffix.size());
        // A lookup that gives the key back counts as no title, so the next type is tried, and in
        // the end the caller makes a title from the name.
        const QString kindTitle = kind.isEmpty() ? QString() : QVLocalizedString(kind);
        if (!kindTitle.isEmpty() && kindTitle != kind)
            return qvFormat(QVLocalized::text("VCard_Champ_Type"),
                            {kindTitle, QVLocalizedString(QStringLiteral("VCF_") + QLatin1StringView(type))});
    }
    return std::nullopt;
}

// Sets the parser's treatments to the options', reading the cards again
// when one of them changed.
void giveTreatments(const QVVCardMappingOptions &options, QVFileParserVCF &parser)
{
    bool changed = false;
    for (const QVVCardMappingOptions::Treatment &treatment : QVVCardMappingOptions::kTreatments)
        if ((parser.*treatment.get)() != options.*treatment.member) {
            (parser.*treatment.set)(options.*treatment.member);
            changed = true;
        }
    // Read once after all the setters, however many treatments changed; with none changed the
    // cards already read stay as they are.
    if (changed)
        parser.loadCards();
}

} // namespace

// Each entry ties a treatment's two keys, user defaults then profile, to its member, setter and
// getter. The loops over this table compare, save and restore the treatments. The profile keys are
// part of saved profiles: were one renamed, applyProfile would read 0 for that treatment from
// older ones.
const QVVCardMappingOptions::Treatment QVVCardMappingOptions::kTreatments[6] = {
    {kNameTreatmentKey, "QVList_Profil_Name_Treatment", &QVVCardMappingOptions::nameTreatment,
     &QVFileParserVCF::setNameTreatment, &QVFileParserVCF::nameTreatment},
    {kMailTreatmentKey, "QVList_Profil_Mail_Treatment", &QVVCardMappingOptions::mailTreatment,
     &QVFileParserVCF::setMailTreatment, &QVFileParserVCF::mailTreatment},
    {kTelTreatmentKey, "QVList_Profil_Tel_Treatment", &QVVCardMappingOptions::telTreatment,
     &QVFileParserVCF::setTelTreatment, &QVFileParserVCF::telTreatment},
    {kFaxTreatmentKey, "QVList_Profil_Fax_Treatment", &QVVCardMappingOptions::faxTreatment,
     &QVFileParserVCF::setFaxTreatment, &QVFileParserVCF::faxTreatment},
    {kAdrTreatmentKey, "QVList_Profil_Adr_Treatment", &QVVCardMappingOptions::adrTreatment,
     &QVFileParserVCF::setADRTreatment, &QVFileParserVCF::adrTreatment},
    {kCategoriesTreatmentKey, "QVList_Profil_Categories_Treatment",
     &QVVCardMappingOptions::categoriesTreatment, &QVFileParserVCF::setCATEGORIESTreatment,
     &QVFileParserVCF::categoriesTreatment},
};

QVVCardMappingOptions::QVVCardMappingOptions()
{
    // readCards looks at this mode before any row exists: starting here makes its first call build
    // new columns rather than look for a template's.
    mapping.setTargetMode(QVImportMapping::AutomaticTitles);
}

bool QVVCardMappingOptions::setNameTreatment(quint32 mode)
{
    // The name treatment is a mode alone, so the whole value is compared and replaced. A refused
    // mode changes nothing, as in the setters below.
    if (mode > FormattedThenName)
        return false;
    nameTreatment = mode;
    return true;
}

bool QVVCardMappingOptions::setMailTreatment(quint32 mode)
{
    if (mode > FirstOnly)
        return false;
    // Only the mode bits are replaced: flags outside kModeMask, which may have come from a profile
    // or the defaults, survive a change of mode.
    mailTreatment = (mailTreatment & ~kModeMask) | mode;
    return true;
}

bool QVVCardMappingOptions::setTelTreatment(quint32 mode)
{
    if (mode > FirstOnly)
        return false;
    telTreatment = (telTreatment & ~kModeMask) | mode;
    return true;
}

bool QVVCardMappingOptions::setFaxTreatment(quint32 mode)
{
    if (mode > FirstOnly)
        return false;
    faxTreatment = (faxTreatment & ~kModeMask) | mode;
    return true;
}

bool QVVCardMappingOptions::setAddressTreatment(quint32 mode, bool splitStreet)
{
    if (mode != AddressesByType && mode != FirstAddressOnly)
        return false;
    // Unlike the mail and telephone setters, this one rebuilds the whole value: both the mode and
    // the street flag are given, and other bits are dropped.
    adrTreatment = mode | (splitStreet ? QVFileParserVCF::kSplitStreetFlag : 0);
    return true;
}

void QVVCardMappingOptions::setCategoryTasks(bool tasks)
{
    // The flag shares its value with the way categories are read, so it is cleared alone and then
    // put back when asked for.
    const quint32 others = categoriesTreatment & ~QVFileParserVCF::kCategoryTasksFlag;
    categoriesTreatment = tasks ? others | QVFileParserVCF::kCategoryTasksFlag : others;
}

bool QVVCardMappingOptions::categoryTasksOffered(const QVFileParserVCF &parser) const
{
    // One category makes its task too, when the user asks for it: the box
    // that asks shows what the import does.
    if (parser.categories().isEmpty())
        return false;
    // The file having categories is not enough: the row must be on and still of text type, so
    // turning it off or giving it another type withdraws the offer.
    return std::any_of(
        mapping.fields().cbegin(), mapping.fields().cend(), [](const QVImportMapping::Field &field) {
            return field.on && field.code == QVFileParserVCF::Categories && field.type == QVColumn::Text;
        });
}

void QVVCardMappingOptions::setFieldOn(int row, bool on)
{
    // The row is a position in the mapping, which after a profile may differ from the field's
    // index in the card. A position out of range is ignored.
    if (row >= 0 && row < mapping.fields().size())
        mapping.fields()[row].on = on;
}

// For a parser whose cards are still to be read: nothing is loaded here. On one already loaded,
// the cards would stay read the former way, and giveTreatments, finding no difference afterwards,
// would not read them again.
void QVVCardMappingOptions::setTreatmentsBeforeLoad(QVFileParserVCF &parser) const
{
    for (const Treatment &treatment : kTreatments)
        (parser.*treatment.set)(this->*treatment.member);
}

void QVVCardMappingOptions::readCards(QVFileParserVCF &parser)
{
    // The treatments come before the rows because the parser's field description is taken from the
    // cards as treated. The columns kept by the last build are given again, so a template import
    // stays one.
    giveTreatments(*this, parser);
    buildFieldsFor(parser, mapping.targetMode() == QVImportMapping::Template ? mTemplateColumns
                                                                             : QList<TemplateColumn>());
}

void QVVCardMappingOptions::buildFieldsFor(const QVFileParserVCF &parser,
                                           const QList<TemplateColumn> &templateColumns)
{
    // What the user chose for a field stays while its code does.
    QHash<quint32, QVImportMapping::Field> before;
    // Taken before the rows are cleared below. Were two rows to share a code, the later one's
    // choices would be kept.
    for (const QVImportMapping::Field &field : mapping.fields())
        before.insert(field.code, field);
    // Settled before setTargetMode, since whether choices are kept depends on the mode the old
    // rows were built in.
    const bool usesTemplate = !templateColumns.isEmpty();
    // The choices of rows that filled a template's columns are not those of new columns.
    const bool keeps = !usesTemplate && mapping.targetMode() != QVImportMapping::Template;
    mapping.setTargetMode(usesTemplate ? QVImportMapping::Template : QVImportMapping::AutomaticTitles);
    const QList<TemplateColumn> columns = templateColumns;
    mTemplateColumns = columns;
    QList<QVImportMapping::Field> &fields = mapping.fields();
    fields.clear();
    const QList<QVFileParserVCF::Field> description = parser.fieldsDescription();
    // A template's columns go to the fields whose values they keep.
    QStringList paired;
    if (usesTemplate) {
        // A sample of the first cards is enough to pair by, which bounds the work on a large file.
        const QList<QStringList> values = valuesOfFields(parser, kPairingCards);
        QList<QVImportPairing::Field> pairing;
        for (qsizetype k = 0; k < description.size(); ++k)
            pairing.append(
                {fieldTitle(description[k].name), description[k].code, values.value(k),
                 description[k].type == QVFileParserVCF::kDateFieldType ? QVColumn::Date : QVColumn::Text});
        QList<QVImportPairing::Column> candidates;
        for (const TemplateColumn &column : columns)
            candidates.append({column.identifier, column.title, column.type, column.contentType});
        // Paired through the reading mapping, so numbers are judged with the format the import
        // will use. The answer is read by position: entry k belongs to the k-th described field.
        paired = QVImportPairing::pair(readingMapping(), pairing, candidates);
    }
    for (const QVFileParserVCF::Field &field : description) {
        QVImportMapping::Field row;
        row.title = fieldTitle(field.name);
        row.code = field.code;
        row.type = field.type == QVFileParserVCF::kDateFieldType ? QVColumn::Date : QVColumn::Text;
        // The row is not appended yet, so the size is this field's position in the description:
        // the same number indexes the card's fields and the pairing.
        row.fieldIndex = qint32(fields.size());
        row.on = true;
        if (usesTemplate) {
            // An empty or absent pairing turns the row off; a paired row takes its column's type
            // in place of the field's own.
            row.templateIdentifier = paired.value(fields.size());
            row.on = !row.templateIdentifier.isEmpty();
            for (const TemplateColumn &column : columns)
                if (row.on && column.identifier == row.templateIdentifier)
                    row.type = column.type;
        } else if (keeps && before.contains(field.code)) {
            // State, type and typed title are kept, but not the place: rows return to the parser's
            // order, even after a profile had moved them. A title the user did not type is taken
            // afresh from the field's name.
            const QVImportMapping::Field &was = before[field.code];
            row.on = was.on;
            row.typedTitle = was.typedTitle;
            if (!was.typedTitle.isEmpty())
                row.title = was.typedTitle;
            row.type = was.type;
        }
        fields.append(row);
    }
}

void QVVCardMappingOptions::assignTemplateColumn(int row, const TemplateColumn &column)
{
    QList<QVImportMapping::Field> &fields = mapping.fields();
    if (row < 0 || row >= fields.size())
        return;
    // Both are read before the mapping changes the row. If row 0 fills a text column and row 2 a
    // date column, giving row 0 the date column leaves row 2 with the text column, and its type
    // must become text too.
    const QString former = fields[row].templateIdentifier;
    const quint32 formerType = fields[row].type;
    mapping.assignTemplateColumn(row, column.identifier);
    fields[row].type = column.type;
    // The row that gave its column up took this row's former one.
    for (qsizetype k = 0; k < fields.size(); ++k)
        if (k != row && !former.isEmpty() && fields[k].templateIdentifier == former)
            fields[k].type = formerType;
}

QVImportMapping QVVCardMappingOptions::readingMapping() const
{
    QVImportMapping reading = mapping;
    // The formatter is copied so that reading works on its own object and not on the one the
    // options hold; with none chosen, null is set.
    reading.setNumberFormatter(numberFormatter ? numberFormatter->copy() : nullptr);
    return reading;
}

QList<QStringList> QVVCardMappingOptions::valuesOfFields(const QVFileParserVCF &parser, quint32 cards)
{
    QList<QStringList> values(qsizetype(parser.fieldsCount()));
    for (quint32 c = 0; c < parser.cardCount() && c < cards; ++c) {
        const QVFileParserVCF::Card card = parser.fieldsForCard(c);
        // Blank values are skipped, so the n-th value of a field is not necessarily the n-th
        // card's. The others are kept untrimmed, and the bounds guard against a card with more or
        // fewer fields than described.
        for (qsizetype k = 0; k < card.size() && k < values.size(); ++k)
            if (card[k].value && !card[k].value->trimmed().isEmpty())
                values[k].append(*card[k].value);
    }
    return values;
}

QVImportPairing::Losses QVVCardMappingOptions::losses(const QVFileParserVCF &parser) const
{
    const QVImportMapping reading = readingMapping();
    QList<QStringList> values;
    QVImportPairing::Losses losses;
    for (const QVImportMapping::Field &field : mapping.fields()) {
        if (!field.on || field.type == QVColumn::Text)
            continue;
        // The cards are walked only once a row that is on has a type other than text; a mapping of
        // text columns costs nothing here.
        if (values.isEmpty())
            values = valuesOfFields(parser);
        // Looked up by field index, not by row: a profile may have put field 3 in row 0.
        for (const QString &value : values.value(field.fieldIndex))
            losses.add(QVImportPairing::fateOfValue(reading, value, field.type), field.fieldIndex);
    }
    return losses;
}

void QVVCardMappingOptions::keepFieldsAsText(const QList<qint32> &fieldIndexes)
{
    // These are field indexes, as losses() records them, not row positions.
    mapping.keepFieldsAsText(fieldIndexes);
}

std::unique_ptr<QVList> QVVCardMappingOptions::buildList(QVFileParserVCF &parser, QVError *error,
                                                         QVProgress *progress) const
{
    // Brings the parser in line with the treatments but does not rebuild the rows, which must
    // already match them.
    giveTreatments(*this, parser);
    const QVImportMapping reading = readingMapping();
    std::unique_ptr<QVList> list = QVImportBuilder::makeListFromVCardParser(parser, reading, nullptr, progress);
    if (!list) {
        // A cancelled import also gives null but leaves the error untouched, which is how the
        // caller tells it from a failure.
        if (error && !QVProgress::isCancelled(progress))
            *error = QVError(QVError::FileUnreadableError);
        return nullptr;
    }
    if (makesCategoryTasks(parser))
        QVCategoryTasks::addCategoryTasks(*list, parser.categories());
    return list;
}

bool QVVCardMappingOptions::fillTemplateList(QVList &templateList, QVFileParserVCF &parser,
                                             QVProgress *progress) const
{
    giveTreatments(*this, parser);
    const QVImportMapping reading = readingMapping();
    // A failure and a cancellation both give false, with no error told, and no category task is
    // added then.
    if (!QVImportBuilder::fillTemplateListFromVCardParser(templateList, parser, reading, progress))
        return false;
    if (makesCategoryTasks(parser))
        QVCategoryTasks::addCategoryTasks(templateList, parser.categories());
    return true;
}

QString QVVCardMappingOptions::fieldTitle(const QString &name)
{
    const QString localized = QVLocalizedString(name);
    if (localized != name)
        return localized;
    if (std::optional<QString> typed = typedFieldTitle(name))
        return *typed;
    // Last resort, a title made from the name itself: "VCF_JOB_TITLE" loses its first 4
    // characters, its underscores become spaces, and it ends as "Job title".
    QString title = name;
    if (title.startsWith(QLatin1String("VCF_")))
        title.remove(0, 4);
    title.replace(u'_', u' ');
    return title.left(1) + title.mid(1).toLower();
}

QVVCardMappingOptions QVVCardMappingOptions::remembered()
{
    QVVCardMappingOptions options;
    // A treatment with no usable number in the defaults keeps its initial value. Only treatments
    // are remembered this way; the rows and the number format travel in profiles.
    for (const Treatment &treatment : kTreatments)
        options.*treatment.member = treatmentOf(
            QVUserDefaults::objectForKey(QLatin1String(treatment.defaultsKey)), options.*treatment.member);
    return options;
}

void QVVCardMappingOptions::rememberTreatments() const
{
    // Stored as a signed 64-bit number, which holds any 32-bit treatment without turning negative;
    // treatmentOf would refuse a negative one.
    for (const Treatment &treatment : kTreatments)
        QVUserDefaults::setObjectValueForKey(qint64(this->*treatment.member),
                                             QLatin1String(treatment.defaultsKey));
}

QVariantMap QVVCardMappingOptions::profile() const
{
    QVariantMap profile;
    for (const Treatment &treatment : kTreatments)
        profile.insert(QLatin1String(treatment.profileKey), qint64(this->*treatment.member));
    // No entry is written when no format is chosen, and applyProfile takes its absence to mean
    // just that.
    if (numberFormatter)
        profile.insert(kNumberFormatKey,
                       QVKeyedArchiver::archivedDataWithRootObject(qvVariantFromObject(numberFormatter->copy())));
    const bool usesTemplate = mapping.targetMode() == QVImportMapping::Template;
    QVariantList columns;
    for (const QVImportMapping::Field &field : mapping.fields()) {
        QVariantMap column;
        column.insert(QLatin1String(kContentTypeKey), qint64(field.code));
        column.insert(kOnKey, field.on);
        if (usesTemplate) {
            if (!field.templateIdentifier.isEmpty())
                column.insert(kIdentifierKey, field.templateIdentifier);
        } else {
            // A title the user did not type is saved too; applyProfile counts it as typed only if
            // it differs from the one the field then has.
            column.insert(QVImportProfileKeys::kColumnTitleKey, field.typedTitle.isEmpty() ? field.title : field.typedTitle);
            column.insert(QVImportProfileKeys::kColumnTypeKey, field.type);
        }
        columns.append(column);
    }
    if (!columns.isEmpty())
        profile.insert(kColumnsKey, columns);
    return profile;
}

void QVVCardMappingOptions::applyProfile(const QVariantMap &profile, QVFileParserVCF &parser,
                                         const QList<TemplateColumn> &templateColumns)
{
    // A treatment the profile lacks becomes 0 rather than staying as it was, so the result does
    // not depend on the choices made before.
    for (const Treatment &treatment : kTreatments)
        this->*treatment.member = treatmentOf(profile.value(QLatin1String(treatment.profileKey)), 0);
    numberFormatter.reset();
    // Only archived bytes are decoded, with the number formatter as the one class named to the
    // unarchiver; a value of another type leaves no format chosen.
    if (const QVariant number = profile.value(kNumberFormatKey); number.typeId() == QMetaType::QByteArray)
        numberFormatter = qvObjectFromVariant<QVNumberFormatter>(QVKeyedUnarchiver::unarchiveObjectWithData(
            number.toByteArray(), {QStringLiteral("QVNumberFormatter")}));
    giveTreatments(*this, parser);
    buildFieldsFor(parser, templateColumns);
    // Fields are matched by code: the file's may come in another order.
    QList<QVariantMap> known;
    for (const QVariant &item : profile.value(kColumnsKey).toList())
        if (item.typeId() == QMetaType::QVariantMap)
            known.append(item.toMap());
    // A profile without rows leaves those just built, with their pairing or kept choices.
    if (known.isEmpty())
        return;
    const auto codeOf = [](const QVariantMap &column) {
        return treatmentOf(column.value(QLatin1String(kContentTypeKey)), 0);
    };
    QList<QVImportMapping::Field> &fields = mapping.fields();
    if (!templateColumns.isEmpty()) {
        for (QVImportMapping::Field &field : fields) {
            // The pairing made by buildFieldsFor gives way to the profile: a field it does not
            // name, or whose saved column is not among the template's, ends unpaired and off.
            field.templateIdentifier.clear();
            field.on = false;
            for (const QVariantMap &column : std::as_const(known)) {
                if (codeOf(column) != field.code)
                    continue;
                const QString identifier = column.value(kIdentifierKey).toString();
                for (const TemplateColumn &templateColumn : templateColumns)
                    if (!identifier.isEmpty() && templateColumn.identifier == identifier) {
                        field.templateIdentifier = identifier;
                        field.type = templateColumn.type;
                        field.on = column.value(kOnKey).toBool();
                    }
                // The first profile row with the field's code decides, even when its column was
                // not found.
                break;
            }
        }
        return;
    }
    // The profile's fields first, in its order, as it says; the others after, off.
    QList<QVImportMapping::Field> ordered;
    // Fields are taken out as they are matched, so a code repeated in the profile cannot add the
    // same field twice. With fields of codes 1, 2, 3 and a profile naming 3 then 1, the rows
    // become 3, 1, 2, the last one off. Each keeps its fieldIndex and so still reads its own
    // values.
    QList<QVImportMapping::Field> rest = fields;
    for (const QVariantMap &column : std::as_const(known)) {
        const quint32 code = codeOf(column);
        const auto it = std::find_if(rest.begin(), rest.end(),
                                     [code](const QVImportMapping::Field &field) { return field.code == code; });
        if (it == rest.end())
            continue;
        QVImportMapping::Field field = *it;
        rest.erase(it);
        field.on = column.value(kOnKey).toBool();
        if (const QString title = column.value(QVImportProfileKeys::kColumnTitleKey).toString(); !title.isEmpty() && title != field.title) {
            field.typedTitle = title;
            field.title = title;
        }
        bool ok = false;
        // A missing or unknown type leaves the one the row was built with.
        if (const uint type = column.value(QVImportProfileKeys::kColumnTypeKey).toUInt(&ok); ok && QVColumn::isValidType(type))
            field.type = type;
        ordered.append(field);
    }
    for (QVImportMapping::Field &field : rest) {
        field.on = false;
        ordered.append(field);
    }
    // The name is a reference to the mapping's own list, so this assignment puts the new order in
    // place.
    fields = ordered;
}

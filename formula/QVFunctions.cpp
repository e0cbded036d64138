/*
 * Turns the property list of function families into an index that finds functions by name or by
 * codes, and builds the menu, the descriptions and the text to insert from it. The shared
 * catalogue loads on demand and loads again when the bundle's language folder changes. Entries are
 * handed out as pointers into an index, so one from the shared catalogue must not be kept across a
 * later lookup, which may replace that index. Catalogues for a given language are separate indexes
 * owned by the caller.
 */
#include "formula/QVFunctions.h"

#include "platform/QVBundle.h"

#include <limits>

namespace {

using Entry = QVFunctions::Entry;
using Parameter = QVFunctions::Parameter;

// Codes and types must be stored as numbers; anything else reads as 0, so
// that an entry with a code written as text is skipped rather than guessed.
qint64 integerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
        return qint64(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Converting a double outside the range of qint64 is undefined, so it is refused first.
        // The test is written as a negation so that NaN, which fails both comparisons, reads as 0
        // too. The maximum rounds up to 2^63 as a double, hence the strict comparison. A value
        // such as 3.9 becomes 3.
        if (!(d > double(std::numeric_limits<qint64>::min()) &&
              d < double(std::numeric_limits<qint64>::max())))
            return 0;
        return qint64(d);
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

// Codes are read as unsigned 32-bit integers, as the operator words hold them.
quint32 codeValue(const QVariant &value)
{
    // Only the low 32 bits are kept: -1 becomes 4294967295, and 4294967296 becomes 0, which counts
    // as no code.
    return quint32(integerValue(value));
}

// The type is checked because QVariant would turn a number into text; here a number reads as an
// empty string, just like a missing key.
QString stringValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// A family needs a name, a nonzero code and at least one item in its function list, or all its
// functions are skipped. The index and the menu both use this test, so they accept the same
// families.
bool familyCounts(const QVariantMap &family)
{
    return !stringValue(family.value(QVFunctions::kFamilyNameKey)).isEmpty() &&
           codeValue(family.value(QVFunctions::kFamilyCodeKey)) != 0 &&
           !family.value(QVFunctions::kFamilyFunctionsKey).toList().isEmpty();
}

// The entry of a function dictionary that counts, else nothing.
std::optional<Entry> makeEntry(const QVariant &value, const QVariant &familyCode)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap function = value.toMap();
    Entry entry;
    entry.name = stringValue(function.value(QVFunctions::kFunctionNameKey));
    entry.functionCode = codeValue(function.value(QVFunctions::kFunctionCodeKey));
    // Without a name or a code an entry could not be looked up, so it is dropped; the other fields
    // may be missing and then read as empty or 0.
    if (entry.name.isEmpty() || entry.functionCode == 0)
        return std::nullopt;
    entry.familyCode = codeValue(familyCode);
    entry.fullName = stringValue(function.value(QVFunctions::kFunctionFullNameKey));
    entry.returnType = int(integerValue(function.value(QVFunctions::kFunctionReturnTypeKey)));
    const QVariantList parameters = function.value(QVFunctions::kFunctionParametersKey).toList();
    entry.parameters.reserve(parameters.size());
    for (const QVariant &parameterValue : parameters) {
        // A parameter that is not a dictionary still counts as one argument,
        // of any type and without a name.
        const QVariantMap parameter = parameterValue.toMap();
        entry.parameters.append(
            Parameter{stringValue(parameter.value(QVFunctions::kParameterNameKey)),
                      int(integerValue(parameter.value(QVFunctions::kParameterTypeKey)))});
    }
    entry.parametersNumber = int(integerValue(function.value(QVFunctions::kFunctionParametersNumberKey)));
    entry.description = stringValue(function.value(QVFunctions::kFunctionDescriptionKey));
    entry.dictionary = function;
    // The function's own dictionary has no need to state its family, so the code is added here and
    // the dictionary carries both codes.
    entry.dictionary.insert(QVFunctions::kFamilyCodeKey, familyCode);
    return entry;
}

// Tables are filled and searched with the same key function; a change here applies to both sides
// at once.
QString caseFoldedKey(QStringView name)
{
    return name.toString().toCaseFolded();
}

// Accents go the way the rest of the program drops them; the composed form
// first, so that a name typed with combining accents finds its entry too.
QString accentFoldedKey(QStringView name)
{
    return QVStringAdditions::uppr_str_diac(name.toString().normalized(QString::NormalizationForm_C))
        .toCaseFolded();
}

QVAttributedRun runWith(const QVFontValue &font)
{
    QVAttributedRun run;
    run.hasFont = true;
    run.font = font;
    return run;
}

QVAttributedRun runWith(const QVFontValue &font, const QVColorValue &color)
{
    QVAttributedRun run = runWith(font);
    run.hasColor = true;
    run.color = color;
    return run;
}

void appendParameter(QVAttributedString &text, const Parameter &parameter, const QVFontValue &font)
{
    QVStringAdditions::qvAppendStringAttributes(
        text, QVFunctions::parameterDisplayText(parameter),
        runWith(font, QVFunctions::colorForParameterType(parameter.type)));
}

// The description with each "#n" replaced by parameter n; a "#" that names
// no parameter is dropped with its digits.
void appendDescription(QVAttributedString &text, QStringView description, const QList<Parameter> &parameters,
                       const QVFontValue &font)
{
    const QVAttributedRun plain = runWith(font);
    qsizetype i = 0;
    const qsizetype length = description.size();
    while (i < length) {
        const qsizetype mark = description.indexOf(u'#', i);
        if (mark < 0) {
            QVStringAdditions::qvAppendStringAttributes(text, description.mid(i), plain);
            break;
        }
        QVStringAdditions::qvAppendStringAttributes(text, description.mid(i, mark - i), plain);
        qsizetype end = mark + 1;
        qint64 number = 0;
        while (end < length && QV_IsDigit(description[end].unicode())) {
            // Once the number exceeds the parameter count it stops growing, but its digits are
            // still consumed so that none is left in the text.
            if (number <= parameters.size()) // no overflow: any larger number names nothing
                number = number * 10 + (description[end].unicode() - u'0');
            ++end;
        }
        if (end > mark + 1 && number >= 1 && number <= parameters.size())
            appendParameter(text, parameters[number - 1], font);
        // The end lies beyond the mark even when no digit follows, so the loop always advances.
        i = end;
    }
}

} // namespace

// ---- Index

QVFunctions::Index QVFunctions::Index::fromPropertyList(const QVariant &list)
{
    // A value that is not a list gives an empty index, and families or functions that do not count
    // are passed over without stopping the rest.
    Index index;
    if (list.typeId() != QMetaType::QVariantList)
        return index;
    for (const QVariant &familyValue : list.toList()) {
        if (familyValue.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap family = familyValue.toMap();
        if (!familyCounts(family))
            continue;
        const QVariant familyCode = family.value(kFamilyCodeKey);
        for (const QVariant &function : family.value(kFamilyFunctionsKey).toList()) {
            if (std::optional<Entry> entry = makeEntry(function, familyCode))
                index.insert(std::move(*entry));
        }
    }
    // The lookups other than the exact one answer the first entry in index
    // order, so their tables are built once the order is final.
    const auto insertFirst = [](auto &table, const auto &key, qsizetype position) {
        if (!table.contains(key))
            table.insert(key, position);
    };
    // "Sum" and "SUM" are two entries, since exact names differ by case; a search for "sum" then
    // gives the one that comes first.
    for (qsizetype i = 0; i < index.mEntries.size(); ++i) {
        const Entry &entry = index.mEntries[i];
        insertFirst(index.mByCaseFoldedName, caseFoldedKey(entry.name), i);
        insertFirst(index.mByFoldedName, accentFoldedKey(entry.name), i);
        insertFirst(index.mByOperatorWord, entry.operatorWord(), i);
    }
    return index;
}

// Keeps names unique. The other tables are not touched here, so an entry inserted after they were
// built would be missing from them.
void QVFunctions::Index::insert(Entry entry)
{
    if (const auto found = mByName.constFind(entry.name); found != mByName.cend()) {
        // The replacement takes the place of the earlier entry, so the positions already stored
        // stay valid and the order does not change.
        mEntries[*found] = std::move(entry); // the later function of a name wins
        return;
    }
    // The position is the size before appending, and the name has to be read before the entry is
    // moved away.
    mByName.insert(entry.name, mEntries.size());
    mEntries.append(std::move(entry));
}

// Goes from the strictest match to the loosest, so an exact name wins over one that differs by
// case, and that one over a name that differs by accents. An empty name finds nothing.
const QVFunctions::Entry *QVFunctions::Index::findFunction(QStringView name) const
{
    if (name.isEmpty() || mEntries.isEmpty())
        return nullptr;
    if (const auto found = mByName.constFind(name.toString()); found != mByName.cend())
        return &mEntries[*found];
    if (const auto found = mByCaseFoldedName.constFind(caseFoldedKey(name));
        found != mByCaseFoldedName.cend())
        return &mEntries[*found];
    if (const auto found = mByFoldedName.constFind(accentFoldedKey(name)); found != mByFoldedName.cend())
        return &mEntries[*found];
    return nullptr;
}

const QVFunctions::Entry *QVFunctions::Index::findFunctionInFunctionCode(quint32 familyCode,
                                                                         quint32 functionCode) const
{
    // Codes beyond 16 bits cannot be told apart in an operator word, so the
    // word is only a key into the table: the entry still has to match both.
    const auto found = mByOperatorWord.constFind((familyCode << 16) + functionCode);
    // Family 1 with function 65537 and family 2 with function 1 both give the word 131073. The
    // table holds only the first of them, so a mismatch here does not yet mean that the function
    // is absent.
    if (found != mByOperatorWord.cend()) {
        const Entry &entry = mEntries[*found];
        if (entry.familyCode == familyCode && entry.functionCode == functionCode)
            return &entry;
    }
    // Finds an entry whose word was already taken by another one. Codes that exist nowhere also
    // cost this full walk.
    for (const Entry &entry : mEntries) {
        if (entry.familyCode == familyCode && entry.functionCode == functionCode)
            return &entry;
    }
    return nullptr;
}

// The names come in index order, which is the order in which each name first appeared in the
// property list.
QStringList QVFunctions::Index::functionsNames() const
{
    QStringList names;
    names.reserve(mEntries.size());
    for (const Entry &entry : mEntries)
        names.append(entry.name);
    return names;
}

// ---- Catalogue

QVFunctions &QVFunctions::sharedManager()
{
    // Created at the first call; the function list itself is read by loadFunctions when a lookup
    // needs it.
    static QVFunctions catalogue;
    return catalogue;
}

// Returns whether a catalogue is available, not whether it is in the current language: see the
// failure case below.
bool QVFunctions::loadFunctions()
{
    const QString language = QVBundle::mainBundle().languageFolder();
    if (mLoaded && mLoadedLanguage == language)
        return true;
    const QVariant list = QVBundle::mainBundle().propertyListForResource(kResourceName);
    // When the list cannot be read, the catalogue loaded before stays in use. The loaded language
    // is not updated, so the next call tries again.
    if (list.typeId() != QMetaType::QVariantList)
        return mLoaded;
    // The raw list serves the menu and the index serves the lookups; they are replaced together so
    // that both describe the same language.
    mFunctions = list.toList();
    mFunctionsDictionary = Index::fromPropertyList(list);
    mLoaded = true;
    mLoadedLanguage = language;
    return true;
}

QStringList QVFunctions::functionsNames() const
{
    // Does not load anything, so the names are those of the last load; call loadFunctions first
    // for the current language.
    return mFunctionsDictionary.functionsNames();
}

const QVFunctions::Entry *QVFunctions::findFunction(QStringView name)
{
    if (!loadFunctions())
        return nullptr;
    return mFunctionsDictionary.findFunction(name);
}

const QVFunctions::Entry *QVFunctions::findFunctionInFunctionCode(quint32 familyCode, quint32 functionCode)
{
    if (!loadFunctions())
        return nullptr;
    return mFunctionsDictionary.findFunctionInFunctionCode(familyCode, functionCode);
}

// Reads and parses the resource at each call and leaves the shared catalogue alone. A caller with
// many names to look up should keep the index.
std::optional<QVFunctions::Index> QVFunctions::loadFunctionsForLanguage(unsigned language)
{
    QVBundle::Language folder = QVBundle::French;
    switch (language) {
    case QVBundle::English:
        folder = QVBundle::English;
        break;
    case QVBundle::Spanish:
        folder = QVBundle::Spanish;
        break;
    case QVBundle::German:
        folder = QVBundle::German;
        break;
    // French is the starting value, so its own number and any unknown number both end up there.
    default:
        break;
    }
    const QVariant list = QVBundle::mainBundle().propertyListForResourceInLanguage(
        kResourceName, QVBundle::folderForLanguage(folder));
    if (list.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return Index::fromPropertyList(list);
}

const QVFunctions::Entry *QVFunctions::findFunctionForLanguageInFunction(const Index &index, QStringView name)
{
    // The result points into `index` and lives no longer than it does.
    return index.findFunction(name);
}

// Goes through the codes, which the languages share. An empty string stands for every failure: a
// catalogue that cannot be read, an unknown name or a function without a counterpart.
QString QVFunctions::translatedFunctionName(QStringView name, unsigned fromLanguage, unsigned toLanguage)
{
    const std::optional<Index> from = loadFunctionsForLanguage(fromLanguage);
    if (!from)
        return QString();
    const Entry *entry = from->findFunction(name);
    if (!entry)
        return QString();
    const std::optional<Index> to = loadFunctionsForLanguage(toLanguage);
    if (!to)
        return QString();
    // The entry points into `from`, which therefore has to stay alive up to this line.
    const Entry *translated = to->findFunctionInFunctionCode(entry->familyCode, entry->functionCode);
    return translated ? translated->name : QString();
}

QList<QVFunctions::Family> QVFunctions::menuFamilies()
{
    QList<Family> families;
    if (!loadFunctions())
        return families;
    // Reads the raw list because the index keeps neither the families nor two functions of one
    // name; here a name used in two families appears in both. The const view avoids detaching the
    // shared list.
    for (const QVariant &familyValue : std::as_const(mFunctions)) {
        if (familyValue.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap familyMap = familyValue.toMap();
        if (!familyCounts(familyMap))
            continue;
        Family family;
        family.name = stringValue(familyMap.value(kFamilyNameKey));
        const QVariant familyCode = familyMap.value(kFamilyCodeKey);
        family.code = codeValue(familyCode);
        for (const QVariant &function : familyMap.value(kFamilyFunctionsKey).toList()) {
            if (std::optional<Entry> entry = makeEntry(function, familyCode))
                family.functions.append(std::move(*entry));
        }
        families.append(std::move(family));
    }
    return families;
}

// The heading repeats the name as the caller wrote it, not as the catalogue spells it. For two
// parameters a and b it reads "name(a;b)", each parameter in the colour of its type.
std::optional<QVAttributedString> QVFunctions::functionDescription(QStringView name)
{
    const Entry *entry = findFunction(name);
    if (!entry)
        return std::nullopt;
    using QVStringAdditions::qvAppendStringAttributes;
    QVAttributedString text;
    const QVAttributedRun heading = runWith(headingFont());
    if (entry->parameters.isEmpty()) {
        qvAppendStringAttributes(text, name.toString() + QLatin1String("()\n"), heading);
    } else {
        qvAppendStringAttributes(text, name.toString() + u'(', heading);
        for (qsizetype i = 0; i < entry->parameters.size(); ++i) {
            if (i > 0)
                qvAppendStringAttributes(text, u";", heading);
            appendParameter(text, entry->parameters[i], headingFont());
        }
        if (entry->takesMoreParameters())
            qvAppendStringAttributes(text, u";...", heading);
        qvAppendStringAttributes(text, u")\n", heading);
    }
    // The dictionary is asked because the entry's description is empty both when the key is
    // missing and when its text is empty. Only a stored string adds the blank line and the body.
    if (entry->dictionary.value(kFunctionDescriptionKey).typeId() == QMetaType::QString) {
        const QString description = QVStringAdditions::trimBlanks(entry->description);
        const QVAttributedRun body = runWith(bodyFont());
        qvAppendStringAttributes(text, u"\n", body);
        // Without parameters there is nothing for a "#" to name, so the description goes in whole
        // and keeps its "#" characters.
        if (entry->parameters.isEmpty())
            qvAppendStringAttributes(text, description, body);
        else
            appendDescription(text, description, entry->parameters, bodyFont());
    }
    return text;
}

// Builds the call with one placeholder for each parameter and reports where the first one lies, in
// UTF-16 units. The range is left untouched for an unknown name or a function without parameters,
// so the caller has to initialize it.
QString QVFunctions::functionInsertStringIoParamRange(QStringView name,
                                                      QVStringAdditions::Range *ioParamRange)
{
    const Entry *entry = findFunction(name);
    if (!entry)
        return QString();
    if (entry->parameters.isEmpty())
        return name.toString() + QLatin1String("()");
    QString text = name.toString() + u'(';
    for (qsizetype i = 0; i < entry->parameters.size(); ++i) {
        const Parameter &parameter = entry->parameters[i];
        QString placeholder;
        // An unnamed parameter shows only its type word. A named one shows the word in parentheses
        // before the name if it is a number, a text or a date, and the name alone for any other
        // type.
        if (parameter.name.isEmpty())
            placeholder = QLatin1String("<#") + parameterTypeWord(parameter.type) + QLatin1String("#>");
        else if (parameter.type == NumberType || parameter.type == TextType || parameter.type == DateType)
            placeholder = QLatin1String("<#(") + parameterTypeWord(parameter.type) + u')' + parameter.name +
                          QLatin1String("#>");
        else
            placeholder = QLatin1String("<#") + parameter.name + QLatin1String("#>");
        // The range is taken before the placeholder is added, so the size of the text is where it
        // starts. For "ABC(" and "<#n#>" it is position 4, length 5.
        if (i > 0)
            text += u';';
        else if (ioParamRange)
            *ioParamRange = {text.size(), placeholder.size()};
        text += placeholder;
    }
    text += u')';
    return text;
}

// Any type code other than the three known ones, including the 0 of a missing type, gets the
// general word.
QString QVFunctions::parameterTypeWord(int type)
{
    switch (type) {
    case NumberType:
        return QVLocalizedString(kParameterNumberWordKey);
    case TextType:
        return QVLocalizedString(kParameterTextWordKey);
    case DateType:
        return QVLocalizedString(kParameterDateWordKey);
    default:
        return QVLocalizedString(kParameterParamWordKey);
    }
}

QString QVFunctions::parameterDisplayText(const Parameter &parameter)
{
    // An unnamed parameter falls back to its type word, so the description never shows an empty
    // place between separators.
    return parameter.name.isEmpty() ? parameterTypeWord(parameter.type) : parameter.name;
}

QVFontValue QVFunctions::headingFont()
{
    return QVFontValue{QStringLiteral("System-Bold"), 14.0, 0};
}

QVFontValue QVFunctions::bodyFont()
{
    return QVFontValue{QStringLiteral("System"), 12.0, 0};
}

QVColorValue QVFunctions::colorForParameterType(int type)
{
    // Components run from 0 to 1, hence the divisions by 255 below.
    const auto device = [](double red, double green, double blue) {
        return QVColorValue{QVColorValue::DeviceRGB, red, green, blue, 0.0, 1.0};
    };
    switch (type) {
    case NumberType:
        return device(0.0, 0.0, 1.0);
    case TextType:
        return device(128.0 / 255.0, 64.0 / 255.0, 0.0);
    case DateType:
        return device(0.0, 128.0 / 255.0, 0.0);
    // Covers the same types as the general word in parameterTypeWord, so the word and the colour
    // of a parameter agree.
    default:
        return device(1.0, 127.0 / 255.0, 0.0);
    }
}

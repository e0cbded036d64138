/*
 * Builds, checks, stores and renders the updater's messages, each a small map that is either one
 * leaf (a text, a number or a byte count) or a key with a list of further such maps. The factories
 * fill the map; text() walks down it through argument() and formats it with the running language's
 * string tables. Stored data comes back through fromVariant, which gives an empty message for what
 * isValid refuses. Old sentences go through fromText, which runs the tables backwards: recognise
 * turns a format into a pattern, matches the sentence and rebuilds the key and its arguments.
 */
#include "services/QVUpdateMessage.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <QVariantList>

#include <vector>

namespace {

// These names are part of the stored form: after renaming one, isValid refuses the results already
// saved under the old name.
const QString kKey = QStringLiteral("Key");
const QString kArguments = QStringLiteral("Arguments");
const QString kText = QStringLiteral("Text");
const QString kNumber = QStringLiteral("Number");
const QString kBytes = QStringLiteral("Bytes");

// Messages hold messages no deeper than this.
constexpr int kDeepest = 4;

// The updater's results, and the reasons they may hold, as an earlier
// version wrote them.
const char *const kResultKeys[] = {
    "QVInternetUpdate_Catalog_Version_UptoDate",
    "QVInternetUpdate_No_Feed",
    "QVInternetUpdate_Feed_Refused",
    "QVInternetUpdate_Catalog_Error",
    "QVInternetUpdate_ReadMe_Error",
    "QVInternetUpdate_ReadMe_Cancel",
    "QVInternetUpdate_Quirel_Cancel",
    "QVInternetUpdate_Quirel_Error",
    "QVInternetUpdate_Quirel_Success",
};
// Tried only on what a result's "%@" captured, not on a whole stored sentence. The first that
// matches wins, so the order counts.
const char *const kReasonKeys[] = {
    "QVInternetUpdate_No_Work_Folder",
    "QVInternetUpdate_Catalog_Bad_Data_1",
    "QVInternetUpdate_ReadMe_Bad_Data_1",
    "QVInternetUpdate_Quirel_Decompressing_Error",
    "QVInternetUpdate_Quirel_Installing_Error",
    "QVInternetUpdate_Archive_Refused",
    "QVInternetUpdate_Digest_Error",
    "QVInternetUpdate_Package_Missing",
    "QVInternetUpdate_Installer_Missing",
    "QVInternetUpdate_Download_Too_Large",
    "QVInternetUpdate_Archive_Link_Outside",
    "QVInternetUpdate_Http_Status",
    "QVInternetUpdate_Archive_Size_Error",
    "QVInternetUpdate_Archive_Too_Large",
    "QVInternetUpdate_Archive_Unwritable",
    "QVInternetUpdate_Quirel_Installing_Error_Why",
};

// A format of the string tables as a pattern of the whole text: each
// argument one group, and what kind of argument it is, in the order of the
// arguments.
struct FormatPattern
{
    QRegularExpression pattern;
    // -1 marks an argument the format does not use: a lone "%2$@" gives {-1, 1}.
    std::vector<int> groupOfArgument; // the group of each argument
    std::vector<bool> numeric;        // each argument a "%d"
};

// Gathers plain text in `literal` and flushes it, escaped, before each group. "%2$@: %1$d"
// captures the second argument as group 1 and the first as group 2, so groupOfArgument is {2, 1}.
// Returns false for a format it can't turn into a pattern, and recognise then passes that key
// over.
bool patternOfFormat(const QString &format, FormatPattern *out)
{
    QString pattern = QStringLiteral("\\A");
    QString literal;
    int group = 0;
    int nextArgument = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%') {
            literal += c;
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == u'%') {
            literal += u'%';
            ++i;
            continue;
        }
        // "%@", "%d", or their positional forms "%2$@".
        qsizetype j = i + 1;
        int position = 0;
        while (j < format.size() && format.at(j).isDigit())
            position = position * 10 + format.at(j++).digitValue();
        int argument = nextArgument++;
        if (position > 0 && j < format.size() && format.at(j) == u'$') {
            argument = position - 1;
            ++j;
        } else if (position > 0) {
            // Digits without a "$" are a width, as in "%5d", and such a format is refused.
            return false;
        }
        if (j >= format.size() || (format.at(j) != u'@' && format.at(j) != u'd'))
            return false;
        const bool numeric = format.at(j) == u'd';
        // The "(.*)" is greedy: with "%@: %@" the text "a: b: c" splits into "a: b" and "c".
        pattern += QRegularExpression::escape(literal) +
                   (numeric ? QStringLiteral("(-?\\d+)") : QStringLiteral("(.*)"));
        literal.clear();
        // Indexes run from 0 to 8, which also bounds the resize below.
        if (argument < 0 || argument > 8)
            return false;
        if (size_t(argument) >= out->groupOfArgument.size()) {
            out->groupOfArgument.resize(size_t(argument) + 1, -1);
            out->numeric.resize(size_t(argument) + 1, false);
        }
        out->groupOfArgument[size_t(argument)] = ++group;
        out->numeric[size_t(argument)] = numeric;
        // Leaves i on the conversion letter, which the loop's own step then passes.
        i = j;
    }
    pattern += QRegularExpression::escape(literal) + QStringLiteral("\\z");
    // A captured text may run over several lines, and by default a dot stops at a line break.
    out->pattern = QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
    return out->pattern.isValid();
}

// The message among `keys` that `text` says in `language`; empty when none.
QVUpdateMessage recognise(const QString &text, const char *const *keys, size_t count, const QString &language,
                          bool withReasons)
{
    const QVBundle &bundle = QVBundle::mainBundle();
    for (size_t k = 0; k < count; ++k) {
        const QString format = bundle.stringForKeyInLanguage(QString::fromUtf8(keys[k]), {}, {}, language);
        FormatPattern pattern;
        if (format.isEmpty() || !patternOfFormat(format, &pattern))
            continue;
        const QRegularExpressionMatch match = pattern.pattern.match(text);
        if (!match.hasMatch())
            continue;
        QVariantList arguments;
        bool whole = true;
        for (size_t a = 0; a < pattern.groupOfArgument.size() && whole; ++a) {
            // The format leaves this argument out, so its value can't be recovered from the text
            // and the key is given up.
            if (pattern.groupOfArgument[a] < 0) {
                whole = false;
                break;
            }
            const QString captured = match.captured(pattern.groupOfArgument[a]);
            QVUpdateMessage argument;
            if (pattern.numeric[a]) {
                argument = QVUpdateMessage::number(captured.toLongLong());
            } else if (withReasons) {
                // A result's free text may itself be a reason. The inner call passes false, so a
                // reason's own arguments stay literals and the recursion ends after one level.
                argument = recognise(captured, kReasonKeys, std::size(kReasonKeys), language, false);
                if (argument.isEmpty())
                    argument = QVUpdateMessage::literal(captured);
            } else {
                argument = QVUpdateMessage::literal(captured);
            }
            arguments.append(argument.toVariant());
        }
        if (whole)
            return QVUpdateMessage::fromVariant(
                QVariantMap{{kKey, QString::fromUtf8(keys[k])}, {kArguments, arguments}});
    }
    return {};
}

} // namespace

// Copies each argument's map into the list unchecked. An empty argument, or messages nested beyond
// kDeepest, can still be built here, but fromVariant then gives an empty message for the whole.
QVUpdateMessage QVUpdateMessage::message(const char *key, std::initializer_list<QVUpdateMessage> arguments)
{
    QVariantList list;
    for (const QVUpdateMessage &argument : arguments)
        list.append(argument.mValue);
    return QVUpdateMessage(QVariantMap{{kKey, QString::fromUtf8(key)}, {kArguments, list}});
}

// The result is not empty even for an empty text, since isEmpty looks at the map and not at what
// it says.
QVUpdateMessage QVUpdateMessage::literal(const QString &text)
{
    return QVUpdateMessage(QVariantMap{{kText, text}});
}

QVUpdateMessage QVUpdateMessage::number(qint64 value)
{
    // Figures are kept as text: the settings file gives numbers back as text.
    return QVUpdateMessage(QVariantMap{{kNumber, QString::number(value)}});
}

QVUpdateMessage QVUpdateMessage::size(qint64 bytes)
{
    return QVUpdateMessage(QVariantMap{{kBytes, QString::number(bytes)}});
}

QString QVUpdateMessage::key() const
{
    return mValue.value(kKey).toString();
}

// Only a number goes on as a figure. A size goes on as finished text with its unit, so its place
// in a format is a "%@".
QVariant QVUpdateMessage::argument() const
{
    if (mValue.contains(kNumber))
        return mValue.value(kNumber).toString().toLongLong();
    return text();
}

QString QVUpdateMessage::text() const
{
    if (mValue.contains(kText))
        return mValue.value(kText).toString();
    if (mValue.contains(kNumber))
        return QString::number(mValue.value(kNumber).toString().toLongLong());
    if (mValue.contains(kBytes)) {
        const qint64 bytes = mValue.value(kBytes).toString().toLongLong();
        const QLocale locale = qvFigureLocale();
        // 999999 reads as bytes, 1000000 as 1.0 megabytes and 2540000 as 2.5.
        if (bytes < 1000000)
            return qvFormat(QVLocalized::text("QVInternetUpdate_Bytes"), {locale.toString(bytes)});
        return qvFormat(QVLocalized::text("QVInternetUpdate_Megabytes"),
                        {locale.toString(double(bytes) / 1e6, 'f', 1)});
    }
    if (!mValue.contains(kKey))
        return QString();
    // Each argument renders itself first, through argument() and back into text(), so the
    // innermost messages are ready before the sentence that holds them.
    QVariantList arguments;
    for (const QVariant &argument : mValue.value(kArguments).toList())
        arguments.append(QVUpdateMessage(argument.toMap()).argument());
    return qvFormat(QVLocalizedString(key()), arguments);
}

bool QVUpdateMessage::isValid(const QVariantMap &value, int depth)
{
    // A leaf must be the map's one entry. It is tested before the depth, so a leaf held by a
    // message at depth 4 still passes at depth 5.
    if (value.size() == 1 && (value.contains(kText) || value.contains(kNumber) || value.contains(kBytes)))
        return value.first().canConvert<QString>();
    if (depth > kDeepest || value.value(kKey).toString().isEmpty())
        return false;
    // Refuses mixed maps, such as a Key beside a Text, which text() would read as the Text alone.
    for (auto it = value.cbegin(); it != value.cend(); ++it)
        if (it.key() != kKey && it.key() != kArguments)
            return false;
    // Arguments may be missing altogether: the invalid variant gives an empty list to the loop
    // below.
    const QVariant arguments = value.value(kArguments);
    if (arguments.isValid() && arguments.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant &argument : arguments.toList())
        if (argument.typeId() != QMetaType::QVariantMap || !isValid(argument.toMap(), depth + 1))
            return false;
    return true;
}

QVUpdateMessage QVUpdateMessage::fromVariant(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap value = stored.toMap();
    return isValid(value, 0) ? QVUpdateMessage(value) : QVUpdateMessage();
}

QVUpdateMessage QVUpdateMessage::fromText(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    // The running language first: a result it wrote reads back as it was.
    QStringList languages = QVBundle::languageFolders();
    // Taking the running language out before prepending it keeps it from being tried twice.
    languages.removeAll(QVBundle::mainBundle().languageFolder());
    languages.prepend(QVBundle::mainBundle().languageFolder());
    for (const QString &language : languages) {
        const QVUpdateMessage recognised =
            recognise(stored, kResultKeys, std::size(kResultKeys), language, true);
        if (!recognised.isEmpty())
            return recognised;
    }
    return literal(stored);
}

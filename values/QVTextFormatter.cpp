/*
 * Turns cell values into display text and archives the format that governs it. setTextFormat
 * reduces the format text to a kind once, and stringForObjectValue then reads that kind for each
 * value that is neither a number nor a date. The attributed form wraps the same string in a single
 * run. The archive holds the format text alone, so decoding goes back through setTextFormat to
 * rebuild the kind.
 */
#include "values/QVTextFormatter.h"

#include "platform/QVKeyedArchiver.h"

#include <QDate>
#include <QDateTime>

namespace {

// Must stay above the registration below: objects in one source file are initialised from top to
// bottom, and the registration reads this list.
const QStringList kTextFormatterChain = {QStringLiteral("QVTextFormatter"), QStringLiteral("NSFormatter"),
                                         QStringLiteral("NSObject")};

const QVRegisterClass<QVTextFormatter> registerTextFormatter(QStringLiteral("QVTextFormatter"),
                                                             kTextFormatterChain);

} // namespace

// Keeps the text as given even when it names no kind, so that textFormat() and the archive return
// it intact.
void QVTextFormatter::setTextFormat(const QString &textFormat)
{
    mTextFormat = textFormat;
    if (textFormat == QStringLiteral("%M"))
        mTextFormatType = UpperCase;
    else if (textFormat == QStringLiteral("%m"))
        mTextFormatType = LowerCase;
    else if (textFormat == QStringLiteral("%C"))
        mTextFormatType = Capitalized;
    else
        mTextFormatType = Unchanged;
}

// Changes characters one for one, so the length stays the same: "o'neil mcKAY" becomes "O'neil
// Mckay".
QString QVTextFormatter::capitalizedString(const QString &text)
{
    QString result = text;
    bool wordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        // Letters outside the basic plane keep their case: both halves of a
        // surrogate pair would have to change together.
        if (!c.isSurrogate())
            result[i] = wordStart ? c.toUpper() : c.toLower();
        // Digits and punctuation end the word start too, so "3RD" becomes "3rd".
        wordStart = false;
    }
    return result;
}

QString QVTextFormatter::stringForObjectValue(const QVariant &value) const
{
    // Numbers return before the kind is looked at; otherwise 1e+20 would show as "1E+20" in upper
    // case. Signed and unsigned types part ways so that a large unsigned value does not turn
    // negative.
    switch (value.typeId()) {
    // Sixteen significant digits, as a number's plain text value has always
    // been written (seven for single precision).
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 16);
    case QMetaType::Float:
        return QString::number(value.toFloat(), 'g', 7);
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return QString();
    default:
        break;
    }
    const QString text = value.toString();
    switch (mTextFormatType) {
    case UpperCase:
        return text.toUpper();
    case LowerCase:
        return text.toLower();
    case Capitalized:
        return capitalizedString(text);
    default:
        return text;
    }
}

// The run takes its attributes from the defaults, but its length is replaced to cover the whole
// text in UTF-16 units. Empty text gets no run.
QVAttributedString
QVTextFormatter::attributedStringForObjectValue(const QVariant &value,
                                                const QVAttributedRun &defaultAttributes) const
{
    QVAttributedString result;
    result.string = stringForObjectValue(value);
    if (!result.string.isEmpty()) {
        QVAttributedRun run = defaultAttributes;
        run.length = int(result.string.size());
        result.runs.append(run);
    }
    return result;
}

// The result is written unchecked, so out must point to a variant; the error text is left
// untouched.
bool QVTextFormatter::getObjectValueForString(QVariant *out, const QString &text, QString *) const
{
    *out = text;
    return true;
}

QStringList QVTextFormatter::archiveClassChain() const
{
    return kTextFormatterChain;
}

// A null format writes no key, whereas an empty one that is not null is written.
void QVTextFormatter::encodeWithCoder(QVKeyedArchiver &coder) const
{
    if (!mTextFormat.isNull())
        coder.encodeObjectForKey(QVariant(mTextFormat), kFormatKey);
}

void QVTextFormatter::initWithCoder(QVKeyedUnarchiver &coder)
{
    setTextFormat(coder.decodeStringForKey(kFormatKey));
}

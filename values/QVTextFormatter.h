#pragma once
// The formatter of text columns: shows a cell's text unchanged, in upper
// case ("%M"), in lower case ("%m") or capitalised ("%C"). Typed text is
// stored as typed; only its display changes.

#include "platform/QVCoding.h"
#include "platform/QVFoundationValues.h"
#include "values/QVFormatter.h"

#include <QString>
#include <QVariant>

#include <memory>

class QVTextFormatter : public QVFormatter, public QVCoding
{
public:
    enum TextFormatType : quint32
    {
        Unchanged = 0,
        UpperCase = 1,
        LowerCase = 2,
        Capitalized = 3
    };

    static constexpr QLatin1StringView kFormatKey{"QVTextFormatter_Format"};

    QVTextFormatter() = default;
    explicit QVTextFormatter(const QString &textFormat) { setTextFormat(textFormat); }
    std::shared_ptr<QVTextFormatter> copy() const { return std::make_shared<QVTextFormatter>(*this); }

    QString textFormat() const { return mTextFormat; }
    // The kind follows the text: exactly "%M", "%m" or "%C", else unchanged.
    void setTextFormat(const QString &textFormat);
    quint32 textFormatType() const { return mTextFormatType; }

    // A number shows its plain value whatever the kind; a date shows nothing
    // (a null string); any other value its text in the kind's case.
    QString stringForObjectValue(const QVariant &value) const override;
    QString editingStringForObjectValue(const QVariant &value) const { return stringForObjectValue(value); }
    QVAttributedString attributedStringForObjectValue(const QVariant &value,
                                                      const QVAttributedRun &defaultAttributes = {}) const;
    // Always succeeds with the text itself.
    bool getObjectValueForString(QVariant *out, const QString &text, QString *error) const override;

    // Each word's first letter in upper case, the rest in lower case; words
    // are separated by white space.
    static QString capitalizedString(const QString &text);

    QString archiveClassName() const override { return QStringLiteral("QVTextFormatter"); }
    QStringList archiveClassChain() const override;
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    QString mTextFormat;
    quint32 mTextFormatType = Unchanged;
};

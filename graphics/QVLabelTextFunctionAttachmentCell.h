#pragma once
// The function token of label and sheet texts: it names a label-text
// function (page, page count, document name, task name, today's date) by
// its combined code, family << 16 plus function, and is replaced by the
// function's value when a label or a sheet page is laid out.

#include "graphics/QVLabelTextTokenCell.h"

class QVLabelTextFunctionAttachmentCell : public QVLabelTextTokenCell
{
public:
    static constexpr QLatin1StringView kFunctionCodeKey{"QVLabelText_Function_Code"};
    static constexpr QLatin1StringView kLanguageKey{"QVLabelText_Language"};

    QVLabelTextFunctionAttachmentCell() = default;

    quint32 functionCode() const { return mFunctionCode; }
    void setFunctionCode(quint32 code) { mFunctionCode = code; }
    QString functionName() const { return mFunctionName; }
    void setFunctionName(const QString &name) { mFunctionName = name; }

    QVLabelTextTokenCellPtr copyCell() const override;
    QVLabelTextTokenCellPtr mutableCopyCell() const override;

    QString archiveClassName() const override { return QStringLiteral("QVLabelTextFunctionAttachmentCell"); }
    // Writes the running language with the code, so that a text read under
    // another language shows that language's name of the function.
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    quint32 mFunctionCode = 0;
    QString mFunctionName;
};

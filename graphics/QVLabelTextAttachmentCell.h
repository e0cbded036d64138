#pragma once
// The column token of label and sheet texts: it names one column of the
// list by its permanent identifier, shows the column's title, and is
// replaced by the row's value of that column when a label is laid out.

#include "graphics/QVLabelTextTokenCell.h"

class QVLabelTextAttachmentCell : public QVLabelTextTokenCell
{
public:
    static constexpr QLatin1StringView kTitleKey{"QVLabelText_Title"};
    static constexpr QLatin1StringView kColumnKey{"QVLabelText_Column"};
    static constexpr QLatin1StringView kFieldTitleKey{"QVLabelText_Field_Title"};

    QVLabelTextAttachmentCell() = default;

    // The title of a token that names no column of the list.
    static QString unknownColumnTitle();

    QString columnIdentifier() const { return mColumnIdentifier; }
    void setColumnIdentifier(const QString &identifier) { mColumnIdentifier = identifier; }
    // The title of the column the field was made for, kept while it names
    // no column of the list and shows as "Colonne inconnue" (a built-in
    // design's field in a list without that column): the viewer and the
    // print name the field by it, and it finds its column later.
    QString fieldTitle() const { return mFieldTitle; }
    void setFieldTitle(const QString &title) { mFieldTitle = title; }

    QVLabelTextTokenCellPtr copyCell() const override;
    QVLabelTextTokenCellPtr mutableCopyCell() const override;

    QString archiveClassName() const override { return QStringLiteral("QVLabelTextAttachmentCell"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    QString mColumnIdentifier;
    QString mFieldTitle;
};

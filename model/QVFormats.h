#pragma once
// The user's list of page formats: sheets of paper and, for label pages,
// the grid of labels on them. Label designs keep a copy of the format they
// are printed on, record-sheet designs a copy of their paper, both in
// points.
//
// The formats live in the user default "QVFormats_1", in points. Until the
// format preferences first save, they come from the older user default
// "QVFormats" or else from the bundle's "QVFormats.plist", both in
// millimetres and converted on reading; nothing is written back then.
//
// A page format is a dictionary under the keys below. On a page, the label
// in column i and row j (from 0, rows from the top) has its top-left corner
// at (margin H + i × (label width + gap H), margin V + j × (label height +
// gap V)).

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QVFormats
{
public:
    static constexpr QLatin1StringView kDefaultsKey{"QVFormats_1"};
    static constexpr QLatin1StringView kOlderDefaultsKey{"QVFormats"};
    static constexpr QLatin1StringView kResourceName{"QVFormats"};
    static constexpr QLatin1StringView kDidChangeNotification{"QVFormatsDidChangeNotification"};

    static constexpr QLatin1StringView kNameKey{"QVFormatName"};
    // -1 marks an empty row of the preferences, which they do not edit.
    static constexpr QLatin1StringView kTypeKey{"QVFormatType"};
    static constexpr QLatin1StringView kPageSizeHKey{"QVFormatPageSizeH"};
    static constexpr QLatin1StringView kPageSizeVKey{"QVFormatPageSizeV"};
    static constexpr QLatin1StringView kLabelSizeHKey{"QVFormatLabelSizeH"};
    static constexpr QLatin1StringView kLabelSizeVKey{"QVFormatLabelSizeV"};
    static constexpr QLatin1StringView kMarginSizeHKey{"QVFormatMarginSizeH"};
    static constexpr QLatin1StringView kMarginSizeVKey{"QVFormatMarginSizeV"};
    static constexpr QLatin1StringView kSpaceSizeHKey{"QVFormatSpaceSizeH"};
    static constexpr QLatin1StringView kSpaceSizeVKey{"QVFormatSpaceSizeV"};
    static constexpr QLatin1StringView kLabelNumberKey{"QVFormatLabelNumber"};
    static constexpr QLatin1StringView kLabelNumberHKey{"QVFormatLabelNumberH"};
    static constexpr QLatin1StringView kLabelNumberVKey{"QVFormatLabelNumberV"};
    static constexpr QLatin1StringView kLabelFormKey{"QVFormatLabelForm"};

    // Shapes of the labels; any other value is a rectangle.
    static constexpr quint32 kFormRectangle = 0x10001;
    static constexpr quint32 kFormRounded4 = 0x20105;
    static constexpr quint32 kFormRounded8 = 0x20300;
    static constexpr quint32 kFormRounded14 = 0x20500;
    static constexpr quint32 kFormOval = 0x30000;
    static constexpr int kEmptyRowType = -1;

    // Created on first use, with the formats loaded.
    static QVFormats &sharedManager();

    // The formats, in the user's order; none when no source had any.
    const std::optional<QVariantList> &formats() const { return mFormats; }
    // A working copy the format preferences edit (the formats are values:
    // changing the copy changes nothing here).
    QVariantList mutableFormats() const { return mFormats.value_or(QVariantList()); }
    // Writes the formats under "QVFormats_1" (nothing is written for none)
    // and keeps them; none empties the store. False when the settings
    // could not be written.
    bool saveFormats(const std::optional<QVariantList> &formats);
    // Reads the sources when the store holds no formats yet; answers
    // whether it holds some afterwards.
    bool loadFormats();
    // Forgets the formats, so that the next load reads the sources (tests).
    void reset() { mFormats.reset(); }

    // Converts the eight sizes of a format in place from `unit` to points;
    // a missing size becomes 0. The other keys are left alone.
    static void convertFormatToPixels(QVariantMap &format, int unit);
    // The eight size keys, in the order they are converted.
    static const QList<QLatin1StringView> &sizeKeys();

    // --- readings of a format (a missing or unreadable value is 0)
    static double valueOf(const QVariantMap &format, QLatin1StringView key);
    static QSizeF pageSize(const QVariantMap &format);
    static QSizeF labelSize(const QVariantMap &format);
    // The top-left corner of the label in column `column` and row `row`.
    static QPointF labelOrigin(const QVariantMap &format, int column, int row);
    static quint32 labelForm(const QVariantMap &format);
    // The corner radius the label viewer rounds a label's form with: 4, 8
    // or 14 points, 0 for the other forms.
    static double labelCornerRadius(quint32 form);

private:
    QVFormats() = default;
    // The numbers of a format read back from the settings as texts, made
    // numbers again.
    static QVariantMap withNumbers(const QVariantMap &format);

    std::optional<QVariantList> mFormats;
};

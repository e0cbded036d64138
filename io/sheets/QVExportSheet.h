#pragma once
// The export sheet: the kind of file (delimited text, one HTML page, an
// HTML site folder), and for text the separator and encoding; whether the
// column titles, the break rows and the total row are written. The choices
// are remembered in the user defaults and proposed the next time.

#include <QDialog>

class QCheckBox;
class QComboBox;

class QVExportSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVExportSheet";
    enum Format : int
    {
        DelimitedText = 0,
        HTMLPage = 1,
        HTMLSite = 2,
    };
    struct Choices
    {
        int format = DelimitedText;
        QString separator = QStringLiteral("\t");
        int encoding = 2; // QVDelimitedTextExport::UTF8
        bool header = true;
        bool breaks = false;
        bool total = false;
    };

    // `hasTotal`: the list shows a total row.
    QVExportSheet(bool hasTotal, QWidget *parent = nullptr);

    Choices choices() const;
    void setChoices(const Choices &choices);
    // The remembered choices, and remembering them.
    static Choices rememberedChoices();
    static void remember(const Choices &choices);
    // The file name extension of a format ("txt", "html", "" for a site).
    static QString extensionOfFormat(int format);

private:
    void updateEnabled();

    bool mHasTotal = false;
    QComboBox *mFormat = nullptr;
    QComboBox *mSeparator = nullptr;
    QComboBox *mEncoding = nullptr;
    QCheckBox *mHeader = nullptr;
    QCheckBox *mBreaks = nullptr;
    QCheckBox *mTotal = nullptr;
};

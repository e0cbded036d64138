#pragma once
// The export sheet: the kind of file (delimited text, one HTML page, an
// HTML site folder), and for text the separator and encoding; whether the
// column titles, the break rows and the total row are written. It edits an
// export options value (io/QVExportOptions) and nothing else: the document
// proposes the remembered choices, remembers the confirmed ones and runs
// the export.

#include "io/QVExportOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

class QVExportSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVExportSheet";
    // The kinds of file of the format pop-up; text takes its separator from
    // the separator pop-up.
    enum Kind : int
    {
        Text = 0,
        Page = 1,
        Site = 2,
    };

    // `hasTotal`: the list shows a total row.
    QVExportSheet(const QVExportOptions &options, bool hasTotal, QWidget *parent = nullptr);

    QVExportOptions options() const;
    void setOptions(const QVExportOptions &options);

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

// The list's per-document preferences, and the sample rows of template
// previews.
#include "model/QVList.h"

#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"

// Passing no preferences stores an empty dictionary, not an absent one, so mPreferences holds a
// value after this call either way.
void QVList::setPreferences(const std::optional<QVariantMap> &preferences)
{
    mPreferences = preferences ? *preferences : QVariantMap();
}

// The default is returned in three cases: no dictionary yet, no such key, or a value that cannot
// be read as an integer.
int QVList::intPreferencesForKeyInDefaultValue(const QString &key, int defaultValue) const
{
    if (!mPreferences || !mPreferences->contains(key))
        return defaultValue;
    bool ok = false;
    const int value = QVUserDefaults::intValueOf(mPreferences->value(key), &ok);
    return ok ? value : defaultValue;
}

void QVList::setIntPreferencesForKey(int value, const QString &key)
{
    // A list made new starts its dictionary with its first setting.
    if (!mPreferences)
        mPreferences = QVariantMap();
    mPreferences->insert(key, value);
}

float QVList::floatPreferencesForKeyInDefaultValue(const QString &key, float defaultValue) const
{
    if (!mPreferences || !mPreferences->contains(key))
        return defaultValue;
    bool ok = false;
    const double value = QVUserDefaults::doubleValueOf(mPreferences->value(key), &ok);
    return ok ? float(value) : defaultValue;
}

void QVList::setFloatPreferencesForKey(float value, const QString &key)
{
    if (!mPreferences)
        mPreferences = QVariantMap();
    // Stored as a double, which holds any float exactly, so the conversion loses nothing.
    mPreferences->insert(key, double(value));
}

// An empty frame means forgetting the saved one, so the key is removed rather than set to an empty
// string.
void QVList::saveWindowFrame(const QString &frame)
{
    if (frame.isEmpty()) {
        // Removing needs no dictionary, so none is created just for that.
        if (mPreferences)
            mPreferences->remove(kWindowFrameKey);
        return;
    }
    if (!mPreferences)
        mPreferences = QVariantMap();
    mPreferences->insert(kWindowFrameKey, frame);
}

// Tries the frame in the document's preferences, then the user default named after its path, then
// the one for untitled windows. The result is empty if none of them has a frame.
QString QVList::loadWindowFrame(const QString &documentPath) const
{
    QString frame;
    // A document without a path skips its own preferences too and goes straight to the untitled
    // frame.
    if (!documentPath.isEmpty()) {
        if (mPreferences)
            frame = mPreferences->value(kWindowFrameKey).toString();
        if (frame.isEmpty())
            frame = QVUserDefaults::stringValueForKeyInDefaultValue(
                QStringLiteral("NSWindow Frame %1").arg(documentPath), QString());
    }
    if (frame.isEmpty())
        frame = QVUserDefaults::stringValueForKeyInDefaultValue(QStringLiteral("NSWindow Frame Sans titre"),
                                                                QString());
    return frame;
}

// Appends sample rows to the columns. Only kind 1 fills them with text from the bundle; any other
// kind adds empty cells.
void QVList::populateWithTypeInLines(quint32 kind, quint32 lines)
{
    const QVFormatterPtr numberFormatter = QVColumn::defaultFormatterForType(QVColumn::Number);
    const QVFormatterPtr dateFormatter = QVColumn::defaultFormatterForType(QVColumn::Date);
    const QVBundle &bundle = QVBundle::mainBundle();
    // The columns take all the rows first and build their indexes once.
    for (const QVColumnPtr &column : mColumns)
        column->beginAppendingRows();
    for (quint32 i = 0; i < lines; ++i) {
        const quint32 row = mNumberOfRecordedRows;
        for (const QVColumnPtr &column : mColumns) {
            QVariant value;
            if (kind == 1) {
                const char *key = column->type() == QVColumn::Number ? "Populate_Cities_Number_%1"
                                  : column->type() == QVColumn::Date ? "Populate_Cities_Date_%1"
                                                                     : "Populate_Cities_String_%1";
                // Ten sample texts per type are used in turn: row 23 of the loop takes number 3,
                // the same as row 3.
                const QString text =
                    bundle.localizedStringForKeyValueTable(QString::fromLatin1(key).arg(i % 10), QString());
                if (column->type() == QVColumn::Text) {
                    value = text;
                } else {
                    const QVFormatterPtr &reader =
                        column->type() == QVColumn::Number ? numberFormatter : dateFormatter;
                    // A sample that the formatter cannot read leaves value invalid, and the cell
                    // is added empty.
                    QVariant read;
                    if (reader && reader->getObjectValueForString(&read, text, nullptr))
                        value = read;
                }
            }
            // Called for every column even when there is no value, so that all columns grow by the
            // same number of rows.
            column->addRow(value);
        }
        addRowWithoutColumns(i);
        Q_UNUSED(row);
    }
    // Pairs with beginAppendingRows above. The quick search passes over a column that is still
    // appending.
    for (const QVColumnPtr &column : mColumns)
        column->endAppendingRows();
}

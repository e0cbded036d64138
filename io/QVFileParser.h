#pragma once
// Reads the bytes of a delimited text file (tab, ";", "," or "|" separated,
// or by any separator a sheet sets, with or without double-quoted fields)
// for the field-mapping sheets and the importers: how many lines, what a
// line says, how it splits into fields and how many fields the widest line
// has. It finds the text encoding, the quote and the separator by itself; a
// mapping sheet may override each of them afterwards, and every setter
// re-runs the steps that depend on it.
//
// The file is indexed once, in one pass over its bytes: a "line" is a record,
// so a line break inside a quoted field belongs to the field. Lines stay
// bytes in the file's own buffer until they are asked for; nothing is copied,
// decoded or split ahead of time. CR LF, CR and LF are all one line end, so
// files give the same lines whatever their line ends, blank lines are never
// lines, and a line break kept inside a quoted field reads as LF whichever
// the file wrote (CR LF, CR or LF): a cell holds one form of line break.
//
// Fields follow RFC 4180: a quote opens a quoted field at the start of a
// field (after spaces), such a field may hold separators, line breaks and
// doubled quotes (one quote each), and a quote that is never closed is plain
// text. A field that is not quoted is trimmed of white space and line ends;
// a quoted field keeps every character between its quotes (blanks and tabs
// at its ends too), its line breaks read as LF, and text after its closing
// quote joins it, less the blanks before the separator.

#include "platform/QVError.h"
#include "values/QVUnsignedArray.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QVProgress;

class QVFileParser
{
public:
    // Keeps the bytes and the document type name ("QVTEXT1Format",
    // "QVTEXT2Format", "QVCSVFormat"); reads nothing yet. The path only
    // names the file in errors.
    QVFileParser(const QByteArray &data, const QString &fileType, const QString &filePath = {});

    // The whole file's bytes to hand to the constructor; nothing, with
    // FileDoesntExistError or FileUnreadableError, when it cannot be read.
    // Large files are read into memory advised for large pages (QVLargePages).
    static std::optional<QByteArray> readFileData(const QString &path, QVError *error = nullptr);

    // Finds the encoding, the quote, the lines and the separator, then the
    // field count. An empty file (or one of blank lines only) has no lines
    // and no fields, and the separator of its type. False, with the error,
    // for a file that cannot be read as delimited text: no separator found
    // (QVError::FileEmptyError when it has no lines, else
    // FileUnreadableError), or too large (FileUnreadableError).
    // With a progress, each pass over the file is a step of it (its total
    // set here), and a cancel stops the load between two: false, with no
    // error.
    bool load(QVError *error = nullptr, QVProgress *progress = nullptr);

    // The steps of load(), each usable on its own.
    bool loadFileEncoding();
    bool loadDatas();
    bool loadFieldsDelimiter();
    bool loadLines();
    bool loadFieldsSeparator();
    bool computeFieldsCount();

    // The platform's string-encoding code (QVTextCodec): 4 UTF-8, 10 UTF-16
    // with a byte-order mark, UTF-16 of either order without one, told by its
    // zero bytes (UTF16LittleEndian, UTF16BigEndian), or for other text the
    // single-byte encoding the encoding sniffer prefers among 12 Windows
    // Latin 1, 5 ISO Latin 1 and 30 Mac OS Roman
    // (QVTextCodec::encodingOfImportedData); or whatever a sheet sets.
    // Setting it rebuilds the working bytes, the lines and the field count.
    quint32 fileEncoding() const { return mFileEncoding; }
    void setFileEncoding(quint32 encoding);
    // For 10 (and UTF-32): whether the file has that byte-order mark; for
    // any other code, whether the whole file decodes in it.
    bool validateFileEncoding(quint32 encoding) const;
    // The file's first bytes hold NUL bytes no Unicode encoding explains:
    // it does not look like text (QVTextCodec::holdsUnexplainedNulBytes).
    bool looksLikeBinary() const;
    bool fileUnicodeSwapped() const { return mFileUnicodeSwapped; }
    bool fileUnicodeHeader() const { return mFileUnicodeHeader; }
    const QString &fileType() const { return mFileType; }

    quint32 lineCount() const { return mDataLinesCount; }
    // The line decoded in the file encoding, a zero byte read as a space and
    // a line break inside a quoted field as LF; a null string past the last
    // line or when its bytes do not decode.
    QString lineAtIndex(quint32 index) const;
    // The line's fields, as the header above reads them; empty without a
    // separator or for a line that is absent or does not decode.
    QStringList fieldsAtLine(quint32 index) const;
    // The same into `fields`, which keeps its storage across calls.
    void fieldsAtLine(quint32 index, QStringList &fields) const;
    // One of the line's fields, as fieldsAtLine gives it, without
    // making the others; nothing where fieldsAtLine has no such field.
    std::optional<QString> fieldAtLine(quint32 index, qsizetype field) const;
    // The bytes of one of the line's fields, for readers that take bytes:
    // Found when fieldAtLine's text is exactly `bytes` decoded as UTF-8 (a
    // U+FEFF kept) and trimmed of white space, the bytes being already
    // trimmed of ASCII white space; Absent where fieldAtLine gives nothing;
    // NotPlain when that does not hold for this field (other encodings, a
    // quoted field with doubled quotes or text after its closing quote, a
    // line holding a line break or a zero byte), and fieldAtLine must be used.
    enum class FieldBytes
    {
        NotPlain,
        Absent,
        Found
    };
    FieldBytes fieldBytesAtLine(quint32 index, qsizetype field, QByteArrayView *bytes) const;
    // fieldBytesAtLine for lines [from, to) at once, into kinds[k] and
    // bytes[k] for line from + k: what is checked once for all the lines
    // (the encoding, the separator and quote) is not checked again per line,
    // and plain fields are found straight from the field starts.
    void fieldBytesOfLines(quint32 from, quint32 to, qsizetype field, FieldBytes *kinds,
                           QByteArrayView *bytes) const;
    // The bytes of every field of the line at once, each as fieldBytesAtLine
    // gives it, for a reader of every field of every line: `found` false for
    // a field it answers NotPlain for. False, with no fields, when the line
    // cannot be split on its bytes (fieldsAtLine must be used). With `most`,
    // the line is split no further than its first `most` fields.
    struct FieldSpan
    {
        QByteArrayView bytes;
        bool found = true;
    };
    bool fieldBytesOfLine(quint32 index, std::vector<FieldSpan> &fields,
                          size_t most = std::numeric_limits<size_t>::max()) const;
    // Where every field of every line begins, found in one pass over the
    // lines, for a reader about to take every field of a large file:
    // fieldAtLine and fieldBytesAtLine then go straight to a field instead
    // of passing over the fields before it on each call. Made only where
    // those read fields off the bytes with a one-byte separator and quote,
    // for lines of up to a hundred and twenty-eight fields (wider ones are
    // read from checkpoints); false when not made. Not to be called while
    // fields are being read.
    // The table goes with releaseFieldStarts(), or with any setter.
    bool prepareFieldStarts() const;
    void releaseFieldStarts() const;
    // The largest number of fields of any line.
    quint32 fieldsCount() const { return mFieldsCount; }

    // A null separator is none. Setting it recounts the fields (and
    // re-indexes the lines when quotes are read, since a quote only opens a
    // field after a separator).
    const QString &fieldsSeparator() const { return mFieldsSeparator; }
    void setFieldsSeparator(const QString &separator);
    // The quote: empty, or the double quote. Setting it re-indexes the lines
    // and recounts the fields.
    const QString &fieldsDelimiter() const { return mFieldsDelimiter; }
    void setFieldsDelimiter(const QString &delimiter);
    // Some quoted field holds a line break.
    bool fieldCR() const { return mFieldCR; }

    // For an owner that reads the lines' fields one last time and then lets
    // the parser go (an import): drops the file's unchanged bytes (the
    // parser can no longer load), and answers whether the working bytes are
    // then the parser's alone, held nowhere else. Only then may
    // giveBackLines() be called.
    bool holdsWorkingBytesAlone();
    // Gives the memory of the bytes of lines [from, to) back to the system:
    // nothing may read those lines again (they would read as zeros). Other
    // lines may be read meanwhile, on other threads.
    void giveBackLines(quint32 from, quint32 to) const;

    // The bytes the parser holds: the working bytes and the line tables.
    qsizetype workingSize() const
    {
        return mData.size() + qsizetype(mDataLinesCount) * qsizetype(2 * sizeof(quint32) + 1);
    }

    // The byte offset of each line's first byte in the working bytes.
    const QVUnsignedArray &lineStarts() const { return mDataLinesStarts; }

    // The encoding the working bytes are in: the file encoding when its ASCII
    // bytes stand alone (UTF-8, single-byte), else UTF-8 made from the file.
    quint32 workingEncoding() const { return mWorkingEncoding; }

private:
    // The separator guesses: on the middle lines of a file of more than
    // five lines, on every line of a shorter one.
    void guessSeparatorFromMiddleLines();
    void guessSeparatorFromEveryLine();
    // Some line splits in two fields or more at the separator, outside
    // quoted fields.
    bool splitsSomeLine(const QString &separator) const;
    QByteArray encodedForWorkingBytes(const QString &text, bool *ok) const;
    bool lineDecodes(quint32 index) const;
    bool isWellFormedUTF8() const;
    // The fields of a line at a separator the guess tries.
    qsizetype countFieldsOfLine(quint32 index, const QString &separator) const;
    static qsizetype countGuessedFields(const char *begin, const char *end, char separator, char quote);
    // fieldAtLine read off the bytes; nothing when that path does not apply.
    std::optional<std::optional<QString>> utf8FieldAtLine(quint32 index, qsizetype field) const;
    // Where the field lies in the line's bytes, for utf8FieldAtLine and
    // fieldBytesAtLine; nothing when the line cannot be split on its bytes.
    struct FieldRange
    {
        bool found = false;
        bool isQuoted = false;
        bool doubled = false;
        const char *b = nullptr, *e = nullptr, *tb = nullptr, *te = nullptr;
    };
    std::optional<FieldRange> utf8FieldRange(quint32 index, qsizetype field) const;
    QVError errorWithCode(int code) const;

    QByteArray mDataInitial;   // the file's bytes, unchanged
    QByteArray mData;          // working bytes: the file's own, or UTF-8 made from it
    qsizetype mDataOffset = 0; // a UTF-8 mark before the first line
    bool mWorkingBytesAlone = false; // holdsWorkingBytesAlone() answered true
    quint32 mDataLinesCount = 0;
    QVUnsignedArray mDataLinesStarts;
    QVUnsignedArray mDataLinesEnds; // offset of each line's end (its line end, or the end of the data)
    // Per line, 1 when it holds what its decoding tidies: a line break
    // inside a quoted field or a zero byte; set as the lines are indexed so
    // that reading a field need not scan its line for them again.
    QByteArray mDataLinesTidied;
    quint32 mFileEncoding = 30;
    quint32 mWorkingEncoding = 30;
    bool mAllLinesDecode = true;
    mutable std::optional<bool> mWellFormedUTF8; // of the whole file, once known
    bool mFileUnicodeSwapped = false;
    bool mFileUnicodeHeader = false;
    qsizetype mMarkLength = 0;
    QString mFileType;
    QString mFilePath;
    QString mFieldsSeparator;
    QString mFieldsDelimiter;
    quint32 mFieldsCount = 0;
    bool mFieldCR = false;
    // The separators (bits of the guess's) that opened a quoted field in
    // the last index; a line start opens fields for every separator.
    quint8 mGuessQuoteOpeners = 0;
    // The separator and quote as bytes for utf8FieldRange, made by
    // computeFieldsCount from the pair kept beside them; fields are read
    // from several threads at once, so they are never made on reading.
    void prepareAsciiPatterns();
    std::pair<QString, QString> mAsciiPatternsFor;
    bool mAsciiPatternsOk = false;
    bool mSkipsSpaces = true;
    std::array<char, 8> mSepBytes{};
    std::array<char, 8> mQuoteBytes{};
    // For files of many fields, where every kFieldCheckpointStride-th field
    // of each line begins, made by computeFieldsCount: reading one field of
    // a line then passes over at most that many fields, not every field
    // before it, which would make reading every field of a wide file grow
    // with the square of its width.
    static constexpr qsizetype kFieldCheckpointStride = 64;
    static constexpr quint32 kNoCheckpoint = std::numeric_limits<quint32>::max(); // past the line's fields
    void prepareFieldCheckpoints();
    std::vector<quint32> mFieldCheckpoints; // mCheckpointsPerLine a line
    qsizetype mCheckpointsPerLine = 0;
    // Made by prepareFieldStarts, for lines of at most kMostMappedFields
    // fields: per line, mFieldsCount - 1 bytes, each how far field k + 1
    // begins after field k (a field and its separator hold at least a byte);
    // kFieldAbsent past the line's fields; first kLineUnmapped for a line
    // with a field too long to tell so (read as without the table). A byte
    // a field keeps the table under a ninth of the cells' own bytes.
    static constexpr qsizetype kMostMappedFields = 128;
    static constexpr quint8 kFieldAbsent = 0xFF;
    static constexpr quint8 kLineUnmapped = 0;
    mutable std::shared_ptr<quint8[]> mFieldStarts; // shared by copies: never changed once made
    mutable qsizetype mFieldStartsPerLine = 0;
};

// Feeds arbitrary bytes to the parser of delimited text files offered for
// import. The first byte chooses what a mapping sheet would set after the
// guess (another separator, the quote, an encoding), the rest is the file:
// whatever it holds, the parser must load it or refuse it with its error,
// never crash or read out of bounds, and its answers must hold together.
// The types the sheet guesses for its fields, read off the bytes, must be
// those every value read as a text, and the field's title, tell.
#include "io/QVFileParser.h"
#include "io/QVTextCodec.h"
#include "io/QVTextImportOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const QVFileParser &parser)
{
    qsizetype widest = 0;
    QStringList fields;
    for (quint32 line = 0; line < parser.lineCount(); ++line) {
        parser.fieldsAtLine(line, fields);
        widest = std::max(widest, fields.size());
        // One field read alone is the one of all the fields.
        for (qsizetype k = 0; k < fields.size(); ++k)
            if (parser.fieldAtLine(line, k) != fields[k])
                std::abort();
        if (parser.fieldAtLine(line, fields.size()).has_value())
            std::abort();
    }
    if (parser.fieldsCount() != quint32(widest) || !parser.lineAtIndex(parser.lineCount()).isNull())
        std::abort();
}

// The type of each field as the plain rules tell it from every value.
void checkTypes(const QVFileParser &parser)
{
    QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
    options.mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    options.buildFieldsFor(parser);
    const QVImportMapping &mapping = options.mapping;
    for (const QVImportMapping::Field &field : mapping.fields()) {
        const QVTextImportOptions::DigitCode kind = QVTextImportOptions::digitCodeOfTitle(field.title);
        bool any = false, code = false, numbers = true, durations = true, dates = true, digitCodes = true;
        for (quint32 line = mapping.firstDataLine() - 1; line < parser.lineCount(); ++line) {
            const std::optional<QString> value = parser.fieldAtLine(line, field.fieldIndex);
            if (!value || value->isEmpty())
                continue;
            any = true;
            code = code || QVTextImportOptions::isCodeOfDigits(*value);
            digitCodes = digitCodes && QVTextImportOptions::isDigitCode(*value, kind);
            numbers = numbers && mapping.fieldIsNumberSample(*value);
            durations = durations && QVImportMapping::isDurationText(*value);
            dates = dates && mapping.fieldIsDateSample(*value);
            // Whatever it holds, a value reads as each type or as its empty value.
            mapping.valueOfField(*value, QVColumn::Number);
        }
        // Numbers that are all codes of the kind the title tells are text.
        const bool read = any && !code && numbers;
        const bool number = read && !digitCodes;
        const quint32 type = number                           ? QVColumn::Number
                             : !read && any && !code && dates ? QVColumn::Date
                                                              : QVColumn::Text;
        if (field.type != type || field.duration != (number && durations))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    static const QString types[] = {QStringLiteral("QVCSVFormat"), QStringLiteral("QVTEXT1Format"),
                                    QStringLiteral("public.text")};
    QVFileParser parser(bytes, types[choice % 3]);
    QVError error;
    if (!parser.load(&error)) {
        if (error.code() != QVError::FileEmptyError && error.code() != QVError::FileUnreadableError)
            std::abort();
        return 0;
    }
    check(parser);
    checkTypes(parser);
    // What a sheet may set: another separator of one character (the
    // "Autre" item), the quote or none, another encoding.
    static const QString separators[] = {QStringLiteral(":"), QStringLiteral("|"), QStringLiteral("\t"),
                                         QStringLiteral(";"), QStringLiteral(","), QString()};
    parser.setFieldsSeparator(separators[(choice / 3) % 6]);
    check(parser);
    parser.setFieldsDelimiter(choice & 0x40 ? QString() : QStringLiteral("\""));
    check(parser);
    if (choice & 0x80) {
        parser.setFileEncoding(QVTextCodec::WindowsCP1252);
        check(parser);
    }
    return 0;
}

// Feeds arbitrary text to the reader of pasted formulas: a token names a
// column of the list (never the edited one) or keeps the bracketed text it
// came from, and what the pieces write reads back to the same pieces once
// the "[" that nothing closes have been dropped.
#include "formula/views/QVRelationTextForms.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace QVRelationTextForms;
    static const std::vector<Column> columns = {{QStringLiteral("Rang 1"), QStringLiteral("Prix")},
                                                {QStringLiteral("Rang 2"), QStringLiteral("Qte")},
                                                {QStringLiteral("Rang 3"), QStringLiteral("a;b[c]\nd")},
                                                {QStringLiteral("Rang 4"), QStringLiteral("Prix")}};
    const auto titleOf = [](const QString &identifier) {
        for (const Column &column : columns)
            if (column.identifier == identifier)
                return column.title;
        return QString();
    };
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const quint32 format : {quint32(PasteboardFormat), quint32(StoredFormat)}) {
        const QList<Piece> pieces = tokenizedString(text, format, columns, QStringLiteral("Rang 2"));
        for (const Piece &piece : pieces) {
            if (piece.isUnmatched() &&
                !(piece.sourceText.startsWith(u'[') && piece.sourceText.endsWith(u']')))
                std::abort();
            if (piece.isToken && !piece.isUnmatched() && titleOf(piece.identifier).isEmpty())
                std::abort();
            if (piece.identifier == QStringLiteral("Rang 2"))
                std::abort(); // the edited column is never named
        }
        // Each round can only drop a "[" that nothing closes: the pieces
        // settle within as many rounds as the text has brackets.
        QList<Piece> round = pieces;
        bool settled = false;
        for (qsizetype i = 0; i <= text.count(u'[') + 1 && !settled; ++i) {
            const QList<Piece> next = tokenizedString(untokenizedString(round, format, titleOf), format,
                                                      columns, QStringLiteral("Rang 2"));
            settled = next == round;
            round = next;
        }
        if (!settled)
            std::abort();
        (void)displayedText(pieces);
        (void)colourRanges(displayedText(pieces), [](QStringView) { return false; });
        (void)matchingBracket(text, qsizetype(size % 7));
    }
    return 0;
}

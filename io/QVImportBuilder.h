#pragma once
// Builds a new list from a delimited text file or a vCard file and the
// user's mapping, without any window: the mapping sheets hand their model
// (QVImportMapping) and parser here. Each column is filled in bulk, its
// index left to be made when something first reads it; the columns of a
// large file are filled side by side on the thread pool. Formula columns of a template are computed by the
// formula layer once the list is built.
//
// New-column modes: each row of the mapping that is on becomes a column of
// its type and title, 100 wide, header aligned left, number columns with the
// mapping's number formatter, in the mapping's order. Template mode: the
// template list loses its rows and each of its columns is filled from the
// field assigned to it (empty values when none).

#include "io/QVFileParser.h"
#include "io/QVFileParserVCF.h"
#include "io/QVImportMapping.h"

#include <memory>

class QVList;
class QVProgress;

class QVImportBuilder
{
public:
    // The list of the parser's lines from the mapping's first data line on.
    // In template mode `templateList` is filled and answered (nothing
    // without one).
    //
    // With a progress: its total is the number of cells to fill, and it
    // advances as they are filled. Nothing when the progress is cancelled:
    // no list is left, not even a part of one (a template list given is
    // dropped with it).
    static std::unique_ptr<QVList> makeListFromFileParser(const QVFileParser &parser,
                                                          const QVImportMapping &mapping,
                                                          std::unique_ptr<QVList> templateList = nullptr,
                                                          QVProgress *progress = nullptr);
    // The same, letting the parser and the file's bytes it holds go as soon
    // as every column is filled: the least memory an import can take.
    static std::unique_ptr<QVList> makeListFromFileParser(std::unique_ptr<QVFileParser> parser,
                                                          const QVImportMapping &mapping,
                                                          std::unique_ptr<QVList> templateList = nullptr,
                                                          QVProgress *progress = nullptr);

    // Template mode over a template's list that the caller holds (a list
    // read anew from its file for this document, never one a registry
    // keeps, since the list loses its rows here): filled in place. False
    // when the progress was cancelled; the list is then to be dropped.
    static bool fillTemplateListFromFileParser(QVList &templateList, std::unique_ptr<QVFileParser> parser,
                                               const QVImportMapping &mapping,
                                               QVProgress *progress = nullptr);

    // The list of the cards, card i at row i. A mapping row's field is the
    // card field of its code. The column of the categories field
    // (kCategoriesCode) gets that content type.
    static constexpr quint32 kCategoriesCode = 0x56090000;
    static std::unique_ptr<QVList> makeListFromVCardParser(const QVFileParserVCF &parser,
                                                           const QVImportMapping &mapping,
                                                           std::unique_ptr<QVList> templateList = nullptr,
                                                           QVProgress *progress = nullptr);
    // Template mode over a template's list the caller holds, filled in
    // place (as fillTemplateListFromFileParser); false when cancelled.
    static bool fillTemplateListFromVCardParser(QVList &templateList, const QVFileParserVCF &parser,
                                                const QVImportMapping &mapping, QVProgress *progress = nullptr);
};

#pragma once
// The mapping a user would accept for a vCard file: a new column for each
// field the cards hold, titled by the field's name, in the parser's order.

#include "io/QVFileParserVCF.h"
#include "io/QVImportMapping.h"

inline QVImportMapping cardMapping(const QVFileParserVCF &parser)
{
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::AutomaticTitles);
    for (const QVFileParserVCF::Field &field : parser.fieldsDescription()) {
        QVImportMapping::Field row;
        row.title = field.name;
        row.code = field.code;
        row.fieldIndex = qint32(mapping.fields().size());
        mapping.fields().append(row);
    }
    return mapping;
}

#pragma once
// A list of text columns of those titles, no rows: what the tests of tokens
// and completion name columns of.

#include "model/QVColumn.h"
#include "model/QVList.h"

#include <QStringList>

#include <memory>

namespace GraphicsTest {

inline std::shared_ptr<QVList> listWithColumns(const QStringList &titles)
{
    auto list = std::make_shared<QVList>();
    for (const QString &title : titles) {
        QVList::ColumnRecord record;
        record.columnType = QVColumn::Text;
        list->addColumnFromDictionary(record);
        record.column->setTitre(title);
    }
    return list;
}

} // namespace GraphicsTest

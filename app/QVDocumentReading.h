#pragma once
// Reading a file into a list by its document type, with the program's error
// codes: the documents and templates of this program and of the earlier
// product's version 4 (0x10000 damaged, 0x10001 written by a newer
// version), spreadsheet and XML files refused (0xB0001, 0xC0001), vCard and
// delimited-text files refused until their field-mapping sheets exist.

#include "platform/QVError.h"

#include <QString>

#include <memory>

class QVList;

namespace QVDocumentReading {

std::shared_ptr<QVList> readListOfType(const QString &path, const QString &type, QVError *error);

} // namespace QVDocumentReading

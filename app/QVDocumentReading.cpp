#include "app/QVDocumentReading.h"

#include "io/QVCorvanel3Import.h"
#include "model/QVList.h"
#include "model/QVListArchive.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"

#include <QFile>
#include <QFileInfo>

namespace QVDocumentReading {

std::shared_ptr<QVList> readListOfType(const QString &path, const QString &type, QVError *error)
{
    QVError failure;
    std::shared_ptr<QVList> list;
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (type == u"QVXLSFormat") {
        failure = QVError(QVError::SpreadsheetFileError);
    } else if (type == u"QVXMLFormat") {
        failure = QVError(QVError::XMLFileError);
    } else if (type == u"QVVCFFormat" || type.startsWith(u"QVTEXT") || type == u"QVCSVFormat") {
        // These files become lists through their field-mapping sheets, which
        // the program does not have yet: say so rather than open an empty list.
        failure = QVError(QStringLiteral("QVImportDomain"), 1,
                          qvFormat(QVLocalizedString(QStringLiteral("QVError_Import_Not_Yet")), {fileName}));
    } else if (!file.open(QIODevice::ReadOnly)) {
        failure = QVError::withFilePath(QVError::FileUnreadableError, path);
    } else if (type == u"Corvanel 3") {
        std::unique_ptr<QVList> converted =
            QVCorvanel3Import::makeListFromCorvanel3(file.readAll(), &failure);
        if (converted)
            list = std::move(converted);
        else if (failure.isNull())
            failure = QVError::withFilePath(QVError::UnarchiveError, fileName);
    } else {
        list = listWithArchivedData(file.readAll(), &failure);
        // The earlier product's files are told damaged whatever went wrong,
        // and without their name; the program's own name the file.
        if (!list && type.startsWith(u"Corvanel"))
            failure = QVError(QVError::UnarchiveError);
        else if (!list)
            failure = QVError::withFilePath(failure.code() == QVError::UnarchiveVersionHigherError
                                                ? QVError::UnarchiveVersionHigherError
                                                : QVError::UnarchiveError,
                                            fileName);
    }
    if (!list && error)
        *error = failure;
    return list;
}

} // namespace QVDocumentReading

// Makes the specimen lists of the list-style editor, in the program's four
// languages:
//   make_specimen resources
// writes resources/QVList_Specimen.quirel (French), the same file in
// resources/<Language> and in resources/English/en_US (the United States'
// English). The resources are committed, so the program never needs this
// tool.
#include "tools/QVSpecimenSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make_specimen RESOURCES\n");
        return 2;
    }
    const QDir resources(arguments.at(1));
    for (const char *each : QVSpecimenSource::kFolders) {
        const QString folder = QString::fromLatin1(each);
        const QString name = QStringLiteral("QVList_Specimen.quirel");
        const QString in = QVSpecimenSource::folderOf(folder);
        const QString path = resources.filePath(in.isEmpty() ? name : in + u'/' + name);
        const QByteArray data = QVSpecimenSource::archiveOfSpecimen(folder);
        QSaveFile output(path);
        if (!output.open(QIODevice::WriteOnly) || output.write(data) != data.size() || !output.commit()) {
            std::fprintf(stderr, "make_specimen: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("specimen written to %s (%lld bytes)\n", qPrintable(path), qlonglong(data.size()));
    }
    return 0;
}

// Makes the specimen list of the list-style editor:
//   make_specimen resources/QVList_Specimen.quirel
// The resource is committed, so the program never needs this tool.
#include "tools/QVSpecimenSource.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make_specimen OUTPUT.quirel\n");
        return 2;
    }
    const QByteArray data = QVSpecimenSource::archiveOfSpecimen();
    QSaveFile output(arguments.at(1));
    if (!output.open(QIODevice::WriteOnly) || output.write(data) != data.size() || !output.commit()) {
        std::fprintf(stderr, "make_specimen: cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    std::printf("specimen written to %s (%lld bytes)\n", qPrintable(arguments.at(1)), qlonglong(data.size()));
    return 0;
}

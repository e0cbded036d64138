// Makes the built-in templates of the bundle, in its four languages:
//   make_templates resources
// writes resources/Modeles (French), resources/<Language>/Modeles and
// resources/English/en_US/Modeles (the United States' English). The
// resources are committed, so the program never needs this tool. The
// templates hold the built-in designs of their language: make them after
// make_designs.
#include "tools/QVTemplatesSource.h"

#include <QApplication>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nothing of the user's own (favourite designs and styles) goes into
    // the bundle.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make_templates RESOURCES\n");
        return 2;
    }
    const QDir resources(arguments.at(1));
    // The designs and styles the templates take are the bundle's being made.
    qputenv("QUIREL_RESOURCES", resources.absolutePath().toUtf8());
    int written = 0;
    for (const char *each : QVTemplatesSource::kFolders) {
        const QString language = QString::fromLatin1(each);
        const QString folder = resources.filePath(QVTemplatesSource::folderOf(language));
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "make_templates: cannot make %s\n", qPrintable(folder));
            return 1;
        }
        for (const QVTemplatesSource::Kind kind : QVTemplatesSource::kKinds) {
            const QString path = QDir(folder).filePath(QVTemplatesSource::templateOf(kind, language).name +
                                                       QStringLiteral(".quirelmodel"));
            const QByteArray data = QVTemplatesSource::archiveOfTemplate(kind, language);
            QSaveFile output(path);
            if (data.isEmpty() || !output.open(QIODevice::WriteOnly) || output.write(data) != data.size() ||
                !output.commit()) {
                std::fprintf(stderr, "make_templates: cannot write %s\n", qPrintable(path));
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d templates written\n", written);
    return 0;
}

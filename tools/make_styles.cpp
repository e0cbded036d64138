// Makes the built-in styles resource from its readable source:
//   make_styles tools/styles.json resources/QVStyle.plist
// The resource is committed, so the program never needs this tool.
#include "tools/QVStylesSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The program's own name counts as the first argument, so 3 means exactly two paths. A wrong
    // count exits with 2, a failed read, parse or write with 1.
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: make_styles SOURCE.json OUTPUT.plist\n");
        return 2;
    }
    QFile source(arguments.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_styles: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    QString error;
    const QVStyleArray styles = QVStylesSource::stylesFromSource(source.readAll(), &error);
    // An empty result is the sign of failure, so a source that yields no styles stops here too,
    // before the output is opened.
    if (styles.empty()) {
        std::fprintf(stderr, "make_styles: %s\n", qPrintable(error));
        return 1;
    }
    QSaveFile output(arguments.at(2));
    const QByteArray data = QVStylesSource::archiveOfStyles(styles);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // open or short write leaves the existing resource as it was.
    if (!output.open(QIODevice::WriteOnly) || output.write(data) != data.size() || !output.commit()) {
        std::fprintf(stderr, "make_styles: cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    std::printf("%d styles written to %s\n", int(styles.size()), qPrintable(arguments.at(2)));
    return 0;
}

#pragma once
// Prints of a document window into a PDF file of a folder of its own, for
// the tests of long prints: every print goes behind the progress sheet,
// one page a slice, so that the test sees it running; the Print command
// runs with Alt held (no dialog), and the folder tells what was left.

#include "designs/QVPrintOperation.h"
#include "io/sheets/QVProgressSheet.h"
#include "values/gui/QVKeyState.h"
#include "window/QVDocument.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

struct PrintToFile
{
    QTemporaryDir folder;
    QString path;
    // Set once the print has ended: whether every page was printed.
    std::optional<bool> printed;

    explicit PrintToFile(const QString &fileName) : path(folder.filePath(fileName))
    {
        QVPrintOperation::setPrinterDestination([this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        });
        QVPrintOperation::setPrintAtOnceMs(0);
        QVProgressSheet::setStepSliceMs(0);
    }
    ~PrintToFile()
    {
        QVPrintOperation::setPrinterDestination({});
        QVPrintOperation::setPrintAtOnceMs(60);
        QVProgressSheet::setStepSliceMs(40);
    }
    PrintToFile(const PrintToFile &) = delete;
    PrintToFile &operator=(const PrintToFile &) = delete;

    // The Print command of the window, Alt held.
    void print(QVDocument &document)
    {
        QVFixedKeyState alt;
        alt.modifiers = Qt::AltModifier;
        QVKeyState::setCurrent(&alt);
        document.printDocument([this](bool done) { printed = done; });
        QVKeyState::setCurrent(nullptr);
    }
    // What the folder holds, hidden files included.
    QStringList entries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The text of a page (1-based) of the PDF file, as poppler reads it.
    QString text(int page) const
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"),
                      {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                       QString::number(page), QStringLiteral("-layout"), path, QStringLiteral("-")});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // The pages of the PDF file, as poppler reads them; -1 when it cannot.
    int pages() const
    {
        QProcess process;
        process.start(QStringLiteral("pdfinfo"), {path});
        if (!process.waitForFinished(30000))
            return -1;
        for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
            if (line.startsWith(QLatin1String("Pages:")))
                return line.mid(6).trimmed().toInt();
        return -1;
    }
};

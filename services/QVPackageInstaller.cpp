#include "services/QVPackageInstaller.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "services/QVUpdateArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

#include <algorithm>
#include <vector>

using QVLocalized::text;

namespace QVPackageInstaller {

namespace {

struct Item
{
    QString relative;
    enum Kind
    {
        Folder,
        File,
        Link
    } kind;
    qint64 size = 0;
    QString linkTarget; // as the link holds it
};

QString rawLinkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t length = readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return length > 0 && size_t(length) < sizeof buffer ? QFile::decodeName(QByteArray(buffer, int(length)))
                                                        : QString();
}

// The nearest folder of `path` that exists.
QString existingAncestor(const QString &path)
{
    QFileInfo info(path);
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

bool writable(const QString &path, bool isFolder)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        if (isFolder)
            return info.isDir() && info.isWritable();
        // A file is replaced by renaming a new one over it: its folder must
        // take the new file.
        return !info.isDir() && QFileInfo(info.absolutePath()).isWritable();
    }
    return QFileInfo(existingAncestor(path)).isWritable();
}

} // namespace

bool install(const QString &package, const QString &target, const Output &output)
{
    const auto fail = [&output](const QString &why) {
        output(QStringLiteral("installer: Error ") + why);
        return false;
    };
    const QFileInfo packageInfo(package);
    if (!packageInfo.isDir())
        return fail(qvFormat(text("QVInstaller_Error_No_Package"), {package}));
    if (target.isEmpty() || !QFileInfo(target).isDir())
        return fail(qvFormat(text("QVInstaller_Error_No_Target"), {target}));

    output(QStringLiteral("installer:PHASE:") + text("QVInstaller_Phase_Checking"));
    const QString root = packageInfo.absoluteFilePath();
    std::vector<Item> items;
    qint64 total = 0;
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo info = entries.nextFileInfo();
        Item item;
        item.relative = info.absoluteFilePath().mid(root.size() + 1);
        if (!QVUpdateArchive::isSafeMemberPath(item.relative))
            return fail(qvFormat(text("QVInstaller_Error_Outside"), {item.relative}));
        if (info.isSymLink()) {
            item.linkTarget = rawLinkTarget(info.absoluteFilePath());
            if (!QVUpdateArchive::isSafeLinkTarget(item.relative, item.linkTarget))
                return fail(qvFormat(text("QVInstaller_Error_Outside"), {item.relative}));
            item.kind = Item::Link;
        } else if (info.isDir()) {
            item.kind = Item::Folder;
        } else if (info.isFile()) {
            item.kind = Item::File;
            item.size = info.size();
            total += item.size;
        } else {
            return fail(qvFormat(text("QVInstaller_Error_Outside"), {item.relative}));
        }
        items.push_back(item);
    }
    // Folders before what they hold.
    std::sort(items.begin(), items.end(),
              [](const Item &a, const Item &b) { return a.relative < b.relative; });

    const QDir targetDir(QFileInfo(target).absoluteFilePath());
    for (const Item &item : items)
        if (!writable(targetDir.filePath(item.relative), item.kind == Item::Folder))
            return fail(qvFormat(text("QVInstaller_Error_Unwritable"), {targetDir.filePath(item.relative)}));

    output(QStringLiteral("installer:PHASE:") + text("QVInstaller_Phase_Copying"));
    qint64 done = 0;
    int lastPercent = -1;
    for (const Item &item : items) {
        const QString source = QDir(root).filePath(item.relative);
        const QString destination = targetDir.filePath(item.relative);
        switch (item.kind) {
        case Item::Folder:
            if (!QDir().mkpath(destination))
                return fail(qvFormat(text("QVInstaller_Error_Unwritable"), {destination}));
            break;
        case Item::Link: {
            QFile::remove(destination);
            if (!QFile::link(item.linkTarget, destination))
                return fail(qvFormat(text("QVInstaller_Error_Unwritable"), {destination}));
            break;
        }
        case Item::File: {
            QFile in(source);
            QSaveFile out(destination);
            out.setDirectWriteFallback(false);
            if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
                return fail(qvFormat(text("QVInstaller_Error_Unwritable"), {destination}));
            QByteArray buffer(1 << 20, Qt::Uninitialized);
            qint64 read;
            while ((read = in.read(buffer.data(), buffer.size())) > 0) {
                if (out.write(buffer.constData(), read) != read)
                    return fail(qvFormat(text("QVInstaller_Error_Unwritable"), {destination}));
                done += read;
                const int percent = total > 0 ? int(done * 100 / total) : 100;
                if (percent != lastPercent) {
                    lastPercent = percent;
                    output(QStringLiteral("installer:%") +
                           QString::number(double(done) / double(total), 'f', 4));
                }
            }
            if (read < 0 || !out.commit())
                return fail(qvFormat(text("QVInstaller_Error_Unwritable"), {destination}));
            QFile::setPermissions(destination, in.permissions());
            break;
        }
        }
    }
    output(QStringLiteral("installer:%1"));
    output(QStringLiteral("installer:PHASE:") + text("QVInstaller_Phase_Done"));
    return true;
}

} // namespace QVPackageInstaller

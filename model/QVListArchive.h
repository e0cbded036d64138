#pragma once
// Saving and loading a whole list: the keyed archive whose root is the list.
// The template flags are the state of one archiving only: they live in the
// archiver's context and never outlive the call.

#include "model/QVList.h"
#include "platform/QVError.h"
#include "platform/QVKeyedArchiver.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <memory>

class QVArchiveFileBytes;
class QVProgress;

enum class QVListArchiveKind
{
    Document,            // rows and counts, no template fields
    Template,            // a template that keeps its rows
    TemplateWithoutData, // a template of empty columns
};

// The error code of a file that is not a readable list.
inline constexpr int kQVListArchiveUnreadableError = 0x10000;
// The error code of a file written by a newer version.
inline constexpr int kQVListArchiveNewerVersionError = 0x10001;

// Thrown by the list's reader for a file of a newer version; an archive
// failure like any other for callers that do not tell them apart.
class QVListNewerVersionException : public QVArchiveException
{
public:
    QVListNewerVersionException();
};

// The list is brought up to date (current task, type tag, version) as it is written.
QByteArray archivedDataWithList(const QVList &list, QVListArchiveKind kind = QVListArchiveKind::Document);

// The same bytes written onto `device` (a file being saved) as they are
// made, without gathering the whole archive in memory first. False when the
// device took less than all of them, or when the progress was cancelled
// (it counts the bytes written).
bool writeArchivedList(const QVList &list, QIODevice *device,
                       QVListArchiveKind kind = QVListArchiveKind::Document, QVProgress *progress = nullptr);

// Nothing and the error (0x10000, or 0x10001 for a newer version) when the
// data is not a list that can be read and repaired.
// Shared: the unarchiver makes every object it reads, the root included, as
// a shared object.
std::shared_ptr<QVList> listWithArchivedData(const QByteArray &data, QVError *error = nullptr);
// The same for a file read but for its large data objects, which go from
// the file straight into the list's value arrays.
std::shared_ptr<QVList> listWithArchivedFile(std::shared_ptr<QVArchiveFileBytes> file,
                                             QVError *error = nullptr);
// The same for a file open for reading, whose bytes are read here. When
// they cannot be read, nothing and `unreadable` set (the file tells why);
// a large file whose structure does not hold together is refused with the
// error 0x10000 before its contents are read.
std::shared_ptr<QVList> listWithArchivedFile(QFile &file, bool *unreadable, QVError *error = nullptr);

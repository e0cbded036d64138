#pragma once
// A template: a list saved as a file ("*.quirelmodel", or the earlier
// "*.crvnmodele") in the built-in folder of the bundle ("Modeles") or in the
// user's personal one (QVBuiltInModels, QVPersonalModels), in a family: " "
// (a single space) for the top of the folder, else the name of the
// sub-folder holding it. Its list is read when asked for, and kept
// (loadData) or read anew for a new document (loadDataOriginal), so that
// what a preview changes never reaches one.

#include "platform/QVError.h"

#include <QString>

#include <memory>
#include <optional>

class QVList;

class QVModel
{
public:
    static constexpr quint32 kOriginMask = 0xF000000;
    static constexpr quint32 kBuiltIn = 0x1000000;
    static constexpr quint32 kPersonal = 0x2000000;
    static inline const QString kTopFamily = QStringLiteral(" ");

    static QString uniqueID();

    QString modelName() const { return mModelName; }
    void setModelName(const QString &name) { mModelName = name; }
    QString modelFamily() const { return mModelFamily; }
    void setModelFamily(const QString &family) { mModelFamily = family; }
    quint32 styleFlags() const { return mModelFlags; }
    void setModelFlags(quint32 flags) { mModelFlags = flags; }
    quint32 modelWorkingFlags() const { return mModelWorkingFlags; }
    void setModelWorkingFlags(quint32 flags) { mModelWorkingFlags = flags; }
    QString modelID() const { return mModelID; }
    void setModelID(const QString &identifier) { mModelID = identifier; }

    // The name a person reads: the file's name without its extension. A
    // built-in template's is written with the typographic apostrophe of
    // the program's texts ("Carnet d’adresses"), while its file keeps the
    // name that a person's preferences and last choice know it by.
    QString shownName() const;
    // The same for the template at `path`, built-in when it lies in the
    // program's bundle.
    static QString shownNameOfPath(const QString &path);

    // The file's path; nothing (with the error) when the personal folder
    // is unavailable or the origin unknown.
    std::optional<QString> fullPath(QVError *error = nullptr) const;
    // The list, read once and kept.
    std::shared_ptr<QVList> loadData(QVError *error = nullptr);
    // A new list read from the file at every call, never kept.
    std::shared_ptr<QVList> loadDataOriginal(QVError *error = nullptr) const;
    void releaseData() { mModelData.reset(); }

    // Localized, case-insensitive order of the names; a strict order (equal
    // names are ordered by their code units, then by origin).
    static bool lessByName(const QVModel &a, const QVModel &b);

private:
    QString mModelName;
    QString mModelFamily = kTopFamily;
    quint32 mModelFlags = 0;
    quint32 mModelWorkingFlags = 0;
    QString mModelID;
    std::shared_ptr<QVList> mModelData;
};

using QVModelPtr = std::shared_ptr<QVModel>;

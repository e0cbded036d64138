#pragma once
// The built-in styles, read once from the bundle resource "QVStyle.plist":
// a keyed archive whose root object is an array of styles. Styles added
// here (the style editor's "save into the built-ins") stay in memory; the
// resource is never written back.

#include "model/QVStyleStore.h"

#include <QByteArray>

class QVBuiltInStyles : public QVStyleStore
{
public:
    static constexpr QLatin1StringView kResourceName{"QVStyle"};
    static constexpr QLatin1StringView kResourceType{"plist"};
    static constexpr QLatin1StringView kDidChangeNotification{"QVBuiltInStylesDidChangeNotification"};

    // Created and loaded on first use.
    static QVBuiltInStyles &sharedManager();

    // Reads the resource again. Styles are named in French: in any other
    // language they are ordered by their translated names.
    void load();
    // The styles of an archive, or nothing when it is empty or unreadable
    // (then false in `readable`: not an array of distinct styles).
    // With `refusedNames`, a style that cannot be read leaves the others
    // and is named there (see QVKeyedUnarchiver::storeMembersWithData).
    static QVStyleArray stylesFromArchive(const QByteArray &data, bool *readable = nullptr,
                                          QStringList *refusedNames = nullptr);

    // Does nothing: the resource belongs to the program.
    bool save() override { return false; }
    QString didChangeNotificationName() const override { return QString(kDidChangeNotification); }

private:
    QVBuiltInStyles() = default;
};

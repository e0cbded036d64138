#pragma once
// A record-sheet design: the paper it is printed on, its orientation and
// print settings, the page's background and frame, and the graphics placed
// on the page, among them the list block that shows the list's table (see
// QVDesign). The sheet viewer paginates the list over it.
//
// Its print settings print without margins, at the scale they were given
// (see QVDesignTraits).

#include "model/QVDesignOf.h"

#include <memory>

class QVSheet : public QVDesignOf<QVSheet>
{
public:
    QVSheet() = default;
    QVSheet(const QVSheet &) = default;
    QVSheet &operator=(const QVSheet &) = default;

    static std::shared_ptr<QVSheet> defaultSheet() { return defaultDesign(); }

    QString sheetName() const { return designName(); }
    void setSheetName(const QString &name) { setDesignName(name); }
    quint32 sheetFlags() const { return designFlags(); }
    void setSheetFlags(quint32 flags) { setDesignFlags(flags); }
    quint32 sheetWorkingFlags() const { return designWorkingFlags(); }
    void setSheetWorkingFlags(quint32 flags) { setDesignWorkingFlags(flags); }
    QString sheetID() const { return designID(); }
    void setSheetID(const QString &identifier) { setDesignID(identifier); }
    const std::optional<QVariantMap> &sheetFormat() const { return designFormat(); }
    void setSheetFormat(const std::optional<QVariantMap> &format) { setDesignFormat(format); }
    quint32 sheetOrientation() const { return designOrientation(); }
    void setSheetOrientation(quint32 orientation) { setDesignOrientation(orientation); }
    const std::optional<Graphics> &sheetGraphics() const { return designGraphics(); }
    void setSheetGraphics(const std::optional<Graphics> &graphics) { setDesignGraphics(graphics); }
    const QVPrintInfo &sheetPrintInfo() const { return designPrintInfo(); }
    void setSheetPrintInfo(const QVPrintInfo *info) { setDesignPrintInfo(info); }
    QString localizedSheetName() const { return localizedDesignName(); }
    bool isEqualToSheet(const QVSheet &other) const { return isEqualToDesign(other); }
};

using QVSheetPtr = std::shared_ptr<QVSheet>;

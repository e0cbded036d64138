#pragma once
// One ambiance: a theme of interface images. A theme is a folder of picture
// files under "Ambiances" in the bundle's resources; an image found there
// replaces, name for name, the one the program otherwise takes from the
// bundle (QVAmbianceManager looks them up).

#include <QString>

#include <memory>

class QVAmbiance
{
public:
    // Origin of a theme, in bits 24 to 27 of its working flags.
    static constexpr quint32 kOriginMask = 0xF000000;
    static constexpr quint32 kOriginBuiltIn = 0x1000000;

    QString ambianceName() const { return mAmbianceName; }
    void setAmbianceName(const QString &name) { mAmbianceName = name; }
    quint32 ambianceWorkingFlags() const { return mAmbianceWorkingFlags; }
    void setModelWorkingFlags(quint32 flags) { mAmbianceWorkingFlags = flags; }
    // The theme's folder, once loadAmbiancePath has found it; empty for a
    // theme that is not built in.
    QString ambiancePath() const { return mAmbiancePath; }
    void loadAmbiancePath();

    // -1, 0 or 1: the names compared by the locale without regard to case;
    // the second one then orders the greater origin after the smaller.
    int compareWithName(const QVAmbiance &other) const;
    int compareWithNameAndOrigin(const QVAmbiance &other) const;

private:
    QString mAmbianceName;
    quint32 mAmbianceWorkingFlags = 0;
    QString mAmbiancePath;
};

using QVAmbiancePtr = std::shared_ptr<QVAmbiance>;

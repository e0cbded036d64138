#pragma once
// The registry of icons by name: images registered by the program, and
// bundle images loaded on first request and kept for the whole run.
// Main thread only.

#include <QHash>
#include <QImage>
#include <QString>

class QObject;

class QV_IconServer
{
public:
    static QHash<QString, QImage> &sharedDictionary();

    // Registers `image` under `name` when both are given.
    static void registerImageWithName(const QImage &image, const QString &name);
    // The image registered under `name`; else the bundle's resource of that
    // name of type "tiff", failing that "png", loaded and registered. Null
    // for an empty name or when neither exists. The program has one bundle,
    // so `object` (whose bundle the resource comes from) is not consulted.
    static QImage imageWithNameForObject(const QString &name, const QObject *object = nullptr);
};

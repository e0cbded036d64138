#pragma once
// The start of a benchmark of the window layers: offscreen unless asked
// otherwise, settings in a throw-away folder so that a run never touches the
// user's, and the program's own names and language.

#include "platform/QVBundle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

inline int runWindowBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quirel"));
    QCoreApplication::setApplicationName(QStringLiteral("QuirelBench"));
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once
// The program's spelling checker: a Hunspell dictionary of the system
// (the Debian packages hunspell-fr, hunspell-en-us ...). It looks for the
// dictionary in the folders named by DICPATH, then in the system's
// folders. A checker that found no dictionary, or a program built without
// Hunspell, is simply not available.

#include "values/gui/QVSpellChecker.h"

#include <QStringList>

#include <memory>

class QVHunspellChecker : public QVSpellChecker
{
public:
    // The first dictionary found among `names` ("fr_FR", "fr" ...).
    explicit QVHunspellChecker(const QStringList &names);
    ~QVHunspellChecker() override;
    QVHunspellChecker(const QVHunspellChecker &) = delete;
    QVHunspellChecker &operator=(const QVHunspellChecker &) = delete;

    bool isAvailable() const override;
    bool isCorrect(const QString &word) const override;
    // The dictionary file read, empty when none.
    QString dictionaryPath() const { return mDictionaryPath; }

    // The dictionaries that suit a language of the program (QVLocalization).
    static QStringList dictionaryNamesForLanguage(int language);
    // The .dic file of the first of `names` that has both its files in
    // one of the folders; empty when none.
    static QString findDictionary(const QStringList &names);
    static QStringList dictionaryFolders();

private:
    struct Engine;
    std::unique_ptr<Engine> mEngine;
    QString mDictionaryPath;
};

#pragma once
// The program's application object. A quit first lets every document end
// the edit in progress (a value its column refuses stops the quit and puts
// that document's editor in front), records the open documents' files for
// the next launch, then closes the documents one by one, each asking
// whether to save; a document whose close is cancelled stops the quit.

#include <QApplication>
#include <QStringList>

class QVApplication : public QApplication
{
    Q_OBJECT
public:
    static constexpr const char *kLastUsedDocumentsOpenKey = "QVPreference_General_Last_Used_Documents_Open";
    static constexpr const char *kLastUsedDocumentsKey = "QVPreference_General_Last_Used_Documents";

    QVApplication(int &argc, char **argv);

    static QVApplication *sharedApplication();
    // Qt's own texts (the file panels, the standard buttons, the text
    // fields' menus) in the program's language, from the system's Qt
    // translations; English needs none. Called again after the language
    // changes. False when the language's translations are not installed.
    // Installs the language's figures first (installLanguageLocale).
    static bool installQtTranslations();
    // Every number and date on screen in the program's language: the default
    // locale is the user's when it speaks that language, else the
    // language's own (French figures for a French program on an English
    // system).
    static void installLanguageLocale();
    // True only while a quit is being decided.
    bool isTerminating() const { return mIsTerminating; }
    // Stores the files of the open documents for the next launch (none
    // when the user does not want them reopened).
    static void recordOpenDocuments(const QStringList &paths);

public slots:
    void terminate();
    // The quit that follows the close of the last window: that window's
    // document has left the controller by then, so its closing recorded
    // the open documents already and the quit keeps them.
    void terminateAfterLastWindow();

signals:
    // The quit was refused (an edit that cannot end, a cancelled close).
    void terminateCancelled();

private:
    void closeNextDocument();
    void terminateRecording(bool recordDocuments);
    bool mIsTerminating = false;
};

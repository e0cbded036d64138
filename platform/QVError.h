#pragma once
// The program's error values: a domain, a code and user information, with
// the text shown to the user. Errors of the program's own domain carry the
// path concerned under gQVFilePathKey (files) or gQVFolderPathKey (folders);
// an error that came from elsewhere keeps its own description.

#include <QString>
#include <QVariant>
#include <QVariantMap>

inline const QString gQVErrorDomain = QStringLiteral("QVErrorDomain");
inline const QString gQVFilePathKey = QStringLiteral("QVFilePath");
inline const QString gQVFolderPathKey = QStringLiteral("QVFolderPath");
// Why a file operation failed, as the system said it; the message then
// follows with it.
inline const QString gQVReasonKey = QStringLiteral("QVReason");

class QVError
{
public:
    // High 16 bits a family, low 16 bits a member.
    enum Code : int
    {
        UnarchiveError = 0x10000,              // the document archive cannot be read
        UnarchiveVersionHigherError = 0x10001, // written by a newer version
        TemplateUnreadableError = 0x10002,     // a template that is damaged or no template
        TemplateVersionHigherError = 0x10003,  // a template written by a newer version
        TemplateFileUnreadableError = 0x10004, // a template's file that cannot be read
        FileDoesntExistError = 0x20001,
        FileUnreadableError = 0x20002,
        FileUnwritableError = 0x20003,
        FileEmptyError = 0x20004,
        FilePathIsFolderError = 0x20010,
        FolderCreationError = 0x30001,
        FolderUnreadableError = 0x30002,
        FolderUnwritableError = 0x30003,
        FolderLocalizationError = 0x30010,    // the folder's localized names cannot be written
        SpreadsheetFileError = 0xB0001,       // a spreadsheet file was offered
        XMLFileError = 0xC0001,               // an XML file was offered
        ImportNotSupportedYetError = 0xD0001, // a vCard or text file, which needs the import's field mapping
        VCardWithoutCardsError = 0xD0002,     // a vCard file that holds no card
        PasteUnevenRowsError = 0xE0001,       // pasted text whose lines have different numbers of fields
        PasteTextTooLongError = 0xE0002,      // a pasted text longer than a cell holds
    };

    // No error.
    QVError() = default;
    // An error of the program's domain.
    explicit QVError(int code, const QVariantMap &userInfo = {});
    // An error of another domain with its own description.
    QVError(const QString &domain, int code, const QString &description, const QVariantMap &userInfo = {});

    static QVError withFilePath(int code, const QString &path);
    static QVError withFolderPath(int code, const QString &path);

    bool isNull() const { return mDomain.isEmpty(); }
    QString domain() const { return mDomain; }
    int code() const { return mCode; }
    QVariantMap userInfo() const { return mUserInfo; }
    // The description an error of another domain brought with it.
    QString description() const { return mDescription; }
    QString filePath() const { return mUserInfo.value(gQVFilePathKey).toString(); }
    QString folderPath() const { return mUserInfo.value(gQVFolderPathKey).toString(); }

    // The message of a code of the program's domain, from the default string
    // table: the path's message when the user information has the path,
    // else the generic message "QVError_Error" formatted with the code.
    static QString localizedDescriptionInUserInfo(int code, const QVariantMap &userInfo);
    // For the program's domain: the message of its code when the code has
    // one of its own (a path's, a refused file's), else the sentence the
    // error was made with, else the generic message. For another domain:
    // its own description, else the text of "Erreur inconnue". What an
    // alert shows.
    QString localizedDescription() const;

    bool operator==(const QVError &) const = default;

private:
    // The code's own message; empty when it has none for this user information.
    static QString messageOfCode(int code, const QVariantMap &userInfo);
    static QString genericMessage(int code);
    // The message with the reason the user information gives, if any.
    static QString withReason(const QString &message, const QVariantMap &userInfo);

    QString mDomain;
    int mCode = 0;
    QVariantMap mUserInfo;
    QString mDescription;
};

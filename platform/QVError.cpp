/*
 * Builds error values and turns them into the sentence shown to the user. The code selects a
 * string table key, the path in the user information fills that text, and a reason, if there is
 * one, is worked in last. An empty result from the code lookup is the signal to fall back, first
 * to the error's own description where there is one, then to the generic message.
 */
#include "platform/QVError.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVSaveFile.h"

QVError::QVError(int code, const QVariantMap &userInfo)
    : mDomain(gQVErrorDomain), mCode(code), mUserInfo(userInfo)
{
}

// The domain may also be the program's own; the description then shows only when the code yields
// no message. An empty domain makes the error null whatever its code.
QVError::QVError(const QString &domain, int code, const QString &description, const QVariantMap &userInfo)
    : mDomain(domain), mCode(code), mUserInfo(userInfo), mDescription(description)
{
}

// The path is stored under the file key only, so a folder code such as FolderCreationError made
// this way finds no folder path and gets no message of its own.
QVError QVError::withFilePath(int code, const QString &path)
{
    return QVError(code, {{gQVFilePathKey, path}});
}

QVError QVError::withFolderPath(int code, const QString &path)
{
    return QVError(code, {{gQVFolderPathKey, path}});
}

QString QVError::localizedDescriptionInUserInfo(int code, const QVariantMap &userInfo)
{
    // Only a code and user information are at hand here, so no description can step in before the
    // generic message.
    const QString message = messageOfCode(code, userInfo);
    return withReason(message.isEmpty() ? genericMessage(code) : message, userInfo);
}

QString QVError::genericMessage(int code)
{
    return qvFormat(QVLocalizedString(QStringLiteral("QVError_Error")), {code});
}

QString QVError::withReason(const QString &message, const QVariantMap &userInfo)
{
    const QString reason = QVSaveFile::reasonInProgramLanguage(userInfo.value(gQVReasonKey).toString());
    if (reason.isEmpty())
        return message;
    // The reason belongs to the sentence: "… ne peut pas être écrit (le
    // disque est plein).", not after its full stop.
    if (message.endsWith(u'.') && !message.endsWith(QStringLiteral("..")))
        return qvFormat(QVLocalizedString(QStringLiteral("QVError_With_Reason")), {message.chopped(1), reason}) +
               u'.';
    // Reached when the message has no final full stop or ends in at least two, so an ellipsis is
    // kept whole instead of losing its last dot.
    return qvFormat(QVLocalizedString(QStringLiteral("QVError_With_Reason")), {message, reason});
}

QString QVError::messageOfCode(int code, const QVariantMap &userInfo)
{
    const QString filePath = userInfo.value(gQVFilePathKey).toString();
    const QString folderPath = userInfo.value(gQVFolderPathKey).toString();
    auto withPath = [](const char *key, const QString &path) {
        return qvFormat(QVLocalizedString(QString::fromLatin1(key)), {path});
    };
    // At most one of these is set by the switch. Codes without a case, such as
    // FolderLocalizationError, leave both null and so end in the empty string.
    const char *fileKey = nullptr;
    const char *folderKey = nullptr;
    // The unarchive codes have a second text for use without a path, and the spreadsheet and XML
    // codes never name one, so these return at once. The others only choose a key, which is used
    // after the switch once the matching path is known to exist.
    switch (code) {
    case UnarchiveError:
        return filePath.isEmpty() ? QVLocalizedString(QStringLiteral("QVError_Unarchive_Error"))
                                  : withPath("QVError_Unarchive_Error_File", filePath);
    case UnarchiveVersionHigherError:
        return filePath.isEmpty()
                   ? QVLocalizedString(QStringLiteral("QVError_Unarchive_Error_Version_Higher"))
                   : withPath("QVError_Unarchive_Error_Version_Higher_File", filePath);
    case TemplateUnreadableError:
        fileKey = "QVError_Template_Unreadable_File";
        break;
    case TemplateVersionHigherError:
        fileKey = "QVError_Template_Version_Higher_File";
        break;
    case TemplateFileUnreadableError:
        fileKey = "QVError_Template_Unreadable_Error_File";
        break;
    case SpreadsheetFileError:
        return QVLocalizedString(QStringLiteral("QVError_Folder_XLS_File_Open_Error"));
    case XMLFileError:
        return QVLocalizedString(QStringLiteral("QVError_Folder_XML_File_Open_Error"));
    case ImportNotSupportedYetError:
        fileKey = "QVError_Import_Not_Supported_Yet_File";
        break;
    case VCardWithoutCardsError:
        fileKey = "QVError_VCard_Without_Cards_File";
        break;
    case FileDoesntExistError:
        fileKey = "QVError_File_Doesnt_Exist_Error";
        break;
    case FileUnreadableError:
        fileKey = "QVError_File_Unreadable_Error";
        break;
    case FileUnwritableError:
        fileKey = "QVError_File_Unwritable_Error";
        break;
    case FileEmptyError:
        fileKey = "QVError_File_Empty_Error";
        break;
    case FilePathIsFolderError:
        fileKey = "QVError_File_Path_Is_Folder_Error";
        break;
    case FolderCreationError:
        folderKey = "QVError_Folder_Creation_Error";
        break;
    case FolderUnreadableError:
        folderKey = "QVError_Folder_Unreadable_Error";
        break;
    case FolderUnwritableError:
        folderKey = "QVError_Folder_Unwritable_Error";
        break;
    default:
        break;
    }
    // A key whose path is missing is dropped rather than shown with a gap: FileEmptyError with no
    // file path falls through to the empty string.
    if (fileKey && !filePath.isEmpty())
        return withPath(fileKey, filePath);
    if (folderKey && !folderPath.isEmpty())
        return withPath(folderKey, folderPath);
    return QString();
}

QString QVError::localizedDescription() const
{
    // A code's own message first; else the sentence the error was made
    // with (a paste refused says why), which the generic message with its
    // code would hide.
    if (mDomain == gQVErrorDomain) {
        const QString message = messageOfCode(mCode, mUserInfo);
        if (!message.isEmpty())
            return withReason(message, mUserInfo);
        // PasteUnevenRowsError, for example, has no case in messageOfCode, so the description it
        // was made with is shown here.
        if (!mDescription.isEmpty())
            return withReason(mDescription, mUserInfo);
        return withReason(genericMessage(mCode), mUserInfo);
    }
    // Descriptions from other domains are returned as they came, without adding a reason from the
    // user information.
    if (!mDescription.isEmpty())
        return mDescription;
    // A null error with no description also ends here. The key is itself readable text, which the
    // bundle returns if the table lacks it.
    return QVLocalizedString(QStringLiteral("Erreur inconnue"));
}

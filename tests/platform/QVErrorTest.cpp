/*
 * Checks how an error turns its domain, code and user info into a sentence in the running
 * language. In the program's own domain the code's message comes first, then the sentence the
 * error was made with, then a generic text with the code; errors of other domains show their own
 * sentence or a text for unknown errors. The language is set on the shared main bundle, so the
 * fixture fixes it before each test and gives the choice back afterwards. Sentences are compared
 * exactly and have to change together with the translations.
 */
#include "platform/QVError.h"

#include "platform/QVBundle.h"

#include <gtest/gtest.h>

namespace {

class QVErrorTest : public ::testing::Test
{
protected:
    void SetUp() override { QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French")); }
    // The bundle outlives the fixture, so without this French would stay on for tests that expect
    // the automatic language.
    void TearDown() override { QVBundle::mainBundle().setLanguageFolder(QString()); }
};

const QString kFile = QStringLiteral("/tmp/Liste.quirel");
const QString kFolder = QStringLiteral("/tmp/Modèles");

TEST_F(QVErrorTest, MessagesFollowTheCodeAndThePath)
{
    // File and folder paths go under different keys, which lets the cases show that a file's
    // message does not accept a folder's path, nor the reverse.
    const QVariantMap file{{gQVFilePathKey, kFile}};
    const QVariantMap folder{{gQVFolderPathKey, kFolder}};
    const QVariantMap none;
    const struct
    {
        int code;
        QVariantMap userInfo;
        const char *expected;
    } cases[] = {
        {QVError::UnarchiveError, file,
         "Le document «\u00A0/tmp/Liste.quirel\u00A0» ne peut pas être lu : il est endommagé ou ce n’est pas un "
         "document Quirel."},
        {QVError::UnarchiveError, none,
         "Le document ne peut pas être lu : il est endommagé ou ce n’est pas un document Quirel."},
        {QVError::UnarchiveVersionHigherError, file,
         "Le document «\u00A0/tmp/Liste.quirel\u00A0» a été enregistré par une version plus récente de Quirel. Mettez "
         "Quirel à "
         "jour pour l’ouvrir."},
        {QVError::UnarchiveVersionHigherError, none,
         "Le document a été enregistré par une version plus récente de Quirel. Mettez Quirel à jour pour "
         "l’ouvrir."},
        {QVError::FileDoesntExistError, file, "Le fichier «\u00A0/tmp/Liste.quirel\u00A0» n’existe pas."},
        {QVError::FileUnreadableError, file, "Le fichier «\u00A0/tmp/Liste.quirel\u00A0» ne peut pas être lu."},
        {QVError::FileUnreadableError, none, "Une erreur est survenue (code 20002)."},
        {QVError::FileUnwritableError, file, "Le fichier «\u00A0/tmp/Liste.quirel\u00A0» ne peut pas être écrit."},
        {QVError::FileEmptyError, file, "Le fichier «\u00A0/tmp/Liste.quirel\u00A0» est vide."},
        {QVError::FilePathIsFolderError, file, "«\u00A0/tmp/Liste.quirel\u00A0» est un dossier, pas un fichier."},
        {QVError::FilePathIsFolderError, folder,
         "Une erreur est survenue (code 20010)."}, // wrong key: generic
        {QVError::FolderCreationError, folder, "Le dossier «\u00A0/tmp/Modèles\u00A0» ne peut pas être créé."},
        {QVError::FolderCreationError, file, "Une erreur est survenue (code 30001)."},
        {QVError::FolderUnreadableError, folder, "Le dossier «\u00A0/tmp/Modèles\u00A0» ne peut pas être lu."},
        {QVError::FolderUnwritableError, folder, "Impossible d’écrire dans le dossier «\u00A0/tmp/Modèles\u00A0»."},
        {QVError::FolderLocalizationError, folder, "Une erreur est survenue (code 30010)."},
        {QVError::SpreadsheetFileError, file,
         "Quirel ne sait pas ouvrir les fichiers de tableur. Enregistrez la feuille en texte délimité "
         "(tabulations "
         "ou virgules) dans votre tableur, puis importez ce fichier."},
        {QVError::XMLFileError, file,
         "Quirel ne sait pas ouvrir les fichiers XML. Exportez les données en texte délimité (tabulations ou "
         "virgules) depuis le programme qui les a créées, puis importez ce fichier."},
        {0x12345, file, "Une erreur est survenue (code 12345)."},
        {QVError::FileUnreadableError, QVariantMap{{gQVFilePathKey, QString()}},
         "Une erreur est survenue (code 20002)."},
    };
    for (const auto &c : cases) {
        // The static function and the method of a constructed error have to agree on every row.
        EXPECT_EQ(QVError::localizedDescriptionInUserInfo(c.code, c.userInfo), QString::fromUtf8(c.expected))
            << std::hex << c.code;
        EXPECT_EQ(QVError(c.code, c.userInfo).localizedDescription(), QString::fromUtf8(c.expected));
    }
}

TEST_F(QVErrorTest, SpeaksTheRunningLanguage)
{
    // Replaces the French chosen by SetUp. The quotes around the path belong to the translated
    // text, so they change with the language too.
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("English"));
    EXPECT_EQ(QVError::withFilePath(QVError::FileEmptyError, kFile).localizedDescription(),
              QStringLiteral("The file “/tmp/Liste.quirel” is empty."));
    // No user info is given: this message names no path, so it does not fall back to the generic
    // text.
    EXPECT_EQ(QVError(QVError::XMLFileError).localizedDescription(),
              QStringLiteral("Quirel cannot open XML files. Export the data as tab- or comma-separated text from "
                             "the program that made it, then import that file."));
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("German"));
    EXPECT_EQ(QVError::withFolderPath(QVError::FolderCreationError, kFolder).localizedDescription(),
              QStringLiteral("Der Ordner „/tmp/Modèles“ kann nicht erstellt werden."));
}

TEST_F(QVErrorTest, ErrorsOfOtherDomainsKeepTheirOwnText)
{
    // The sentence given is shown unchanged, in English although the running language is French.
    const QVError foreign(QStringLiteral("NSPOSIXErrorDomain"), 13, QStringLiteral("Permission denied"));
    EXPECT_EQ(foreign.localizedDescription(), QStringLiteral("Permission denied"));
    // With an empty sentence there is nothing to show, and the text for unknown errors takes its
    // place, without the code.
    const QVError silent(QStringLiteral("NSPOSIXErrorDomain"), 13, QString());
    EXPECT_EQ(silent.localizedDescription(), QStringLiteral("Erreur inconnue."));
    // The domain decides, not the code.
    EXPECT_EQ(QVError(QStringLiteral("Other"), QVError::FileEmptyError, QString(), {{gQVFilePathKey, kFile}})
                  .localizedDescription(),
              QStringLiteral("Erreur inconnue."));
}

// An error of the program's own made with its sentence shows that
// sentence, unless its code has a message of its own (a file's, with its
// name): the generic message with the code only when it has neither.
TEST_F(QVErrorTest, AnErrorMadeWithItsSentenceShowsIt)
{
    const QString why = QStringLiteral("Rien n’a été collé : le texte est trop long.");
    // This code has no message of its own, so the sentence is shown; without a sentence, as two
    // checks below, the generic text prints the code as e0002.
    EXPECT_EQ(QVError(gQVErrorDomain, QVError::PasteTextTooLongError, why).localizedDescription(), why);
    EXPECT_EQ(QVError(gQVErrorDomain, 0x7F0001, why).localizedDescription(), why);
    EXPECT_EQ(QVError(gQVErrorDomain, QVError::PasteTextTooLongError, QString()).localizedDescription(),
              QStringLiteral("Une erreur est survenue (code e0002)."));
    // Unarchiving has its own message, so the technical detail passed as the sentence stays hidden
    // and the file is named instead.
    EXPECT_EQ(QVError(gQVErrorDomain, QVError::UnarchiveError, QStringLiteral("offset 12"),
                      {{gQVFilePathKey, kFile}})
                  .localizedDescription(),
              QVError::withFilePath(QVError::UnarchiveError, kFile).localizedDescription());
}

TEST_F(QVErrorTest, CarriesDomainCodeAndUserInfo)
{
    EXPECT_TRUE(QVError().isNull());
    const QVError error = QVError::withFolderPath(QVError::FolderUnwritableError, kFolder);
    EXPECT_FALSE(error.isNull());
    // The domain, the code and the key are written out here rather than taken from their
    // constants, so a changed value is noticed.
    EXPECT_EQ(error.domain(), QStringLiteral("QVErrorDomain"));
    EXPECT_EQ(error.code(), 0x30003);
    EXPECT_EQ(error.folderPath(), kFolder);
    EXPECT_EQ(error.userInfo().value(QStringLiteral("QVFolderPath")), QVariant(kFolder));
    EXPECT_TRUE(error.filePath().isEmpty());
    // Errors are equal by what they carry, however they were made; this constructor supplies the
    // program's own domain itself.
    EXPECT_EQ(error, QVError(0x30003, {{QStringLiteral("QVFolderPath"), kFolder}}));
    // The codes as the program numbers them.
    EXPECT_EQ(QVError::UnarchiveError, 0x10000);
    // The digits are hexadecimal, 0x30010 and not 0x3000a, and the generic message prints them the
    // same way, as 30010.
    EXPECT_EQ(QVError::FolderLocalizationError, 0x30010);
    EXPECT_EQ(QVError::SpreadsheetFileError, 0xB0001);
    EXPECT_EQ(QVError::XMLFileError, 0xC0001);
}

} // namespace

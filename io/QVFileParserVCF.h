#pragma once
// Reads a vCard file for the import: which fields occur anywhere in the file
// (the fields description, one entry per field with its name and code), how
// many cards there are and what each card holds for every one of those
// fields. Six treatments, set by the vCard mapping sheet, decide how names,
// e-mail addresses, telephones, faxes, addresses and categories are cut into
// fields; the sheet runs loadCards() again when one of them changes.
//
// The reading follows vCard 2.1 to 4.0 as address books write them: folded
// lines are unfolded, property names and parameters are compared without
// regard to case, groups ("item1.EMAIL") are dropped, parameters come as
// "TYPE=WORK,VOICE", "type=work" or a bare "WORK", quoted-printable values
// are decoded, escapes are undone in one pass, and a card also ends where
// the next one begins. Properties it has no field for are ignored.
//
// A field code is 0x56KKTTPP: the property kind in KK, the kind of address,
// telephone or mail in TT (0x01 work, 0x02 home, 0x03 mobile, 0xFF other, 0
// none) and a sub-part in PP. Every field is text but the birthday.

#include "platform/QVError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QVFileParserVCF
{
public:
    // Keys of a field entry, as the mapping sheet and the profiles name them.
    static inline const QString kNameKey = QStringLiteral("VCF_NAME");
    static inline const QString kCodeKey = QStringLiteral("VCF_CODE");
    static inline const QString kTypeKey = QStringLiteral("VCF_TYPE");
    static inline const QString kValueKey = QStringLiteral("VCF_VALUE");

    // Property kinds (KK) and kinds of number or address (TT) of the codes.
    static constexpr quint32 NameParts = 0x56010000;
    static constexpr quint32 FormattedName = 0x56020000;
    static constexpr quint32 NameThenFormattedName = 0x56030000;
    static constexpr quint32 FormattedNameThenName = 0x56040000;
    static constexpr quint32 Organization = 0x56050000;
    static constexpr quint32 EMail = 0x56060000;
    static constexpr quint32 Telephone = 0x56070000;
    static constexpr quint32 Fax = 0x56080000;
    static constexpr quint32 Categories = 0x56090000;
    static constexpr quint32 Title = 0x560A0000;
    static constexpr quint32 Birthday = 0x560B0000;
    static constexpr quint32 InstantMessaging = 0x560C0000;
    static constexpr quint32 Address = 0x560D0000;
    static constexpr quint32 WebAddress = 0x560E0000;
    static constexpr quint32 NoType = 0x0000;
    static constexpr quint32 Work = 0x0100;
    static constexpr quint32 Home = 0x0200;
    static constexpr quint32 Mobile = 0x0300;
    static constexpr quint32 Other = 0xFF00;
    static constexpr quint32 kKindMask = 0xFFFF0000;
    static constexpr quint32 kTypeMask = 0x0000FF00;
    // Address treatment: the street cut into up to five lines.
    static constexpr quint32 kSplitStreetFlag = 0x10000000;
    // Categories treatment: the import makes one task per category.
    static constexpr quint32 kCategoryTasksFlag = 0x10000000;
    // The birthday's field type: a date.
    static constexpr int kDateFieldType = 2;

    struct Field
    {
        QString name;
        quint32 code = 0;
        int type = 0; // 0 text, kDateFieldType
        std::optional<QString> value;
        bool operator==(const Field &) const = default;
    };
    using Card = QList<Field>;

    // Keeps the bytes and the document type name; reads nothing yet. The
    // path only names the file in errors.
    QVFileParserVCF(const QByteArray &data, const QString &fileType, const QString &filePath = {});

    // Whether the first bytes of a file show a card's beginning ("BEGIN:VCARD",
    // in any case, in a single-byte encoding, UTF-8 or UTF-16): a look that
    // does not read the file, for who must tell at once a file that is no
    // vCard file. False does not mean that load() would fail.
    static bool mayHoldCards(QByteArrayView head);

    // loadFileEncoding(), loadLines(), loadCards(). False, with the error,
    // for an empty file (FileEmptyError) and for one without any card
    // (FileUnreadableError).
    bool load(QVError *error = nullptr);
    bool loadFileEncoding();
    // Decodes the file, unfolds its lines and finds the cards and their properties.
    bool loadLines();
    // Registers the fields and the categories under the current treatments.
    bool loadCards();

    // 4 UTF-8, 10 UTF-16, 30 Mac OS Roman or what the sheet sets; setting it
    // reads the file again (lines, cards and fields).
    quint32 fileEncoding() const { return mFileEncoding; }
    void setFileEncoding(quint32 encoding);
    // A UTF-16 (or UTF-32) file takes only its own encoding; other files
    // take any encoding their whole bytes decode in, but not UTF-16.
    bool validateFileEncoding(quint32 encoding) const;
    bool fileEncodingHeader() const { return mFileEncodingHeader; }
    bool fileUnicodeSwapped() const { return mFileUnicodeSwapped; }
    bool fileUnicodeHeader() const { return mFileUnicodeHeader; }
    const QString &fileType() const { return mFileType; }

    // The unfolded lines, blank lines left out.
    quint32 lineCount() const { return quint32(mLines.size()); }
    QString lineAtIndex(quint32 index) const { return index < lineCount() ? mLines[index] : QString(); }
    quint32 cardCount() const { return quint32(mCards.size()); }
    // Every category met, in order of first appearance, trimmed, none empty.
    const QStringList &categories() const { return mCategories; }

    quint32 fieldsCount() const { return quint32(mFields.size()); }
    // The fields by ascending code, without values.
    Card fieldsDescription() const { return mFields; }
    // The description with the card's values; without values for an index
    // outside the cards.
    Card fieldsForCard(qint64 index) const;
    // The description where each field holds the first non-empty value any
    // card gives it.
    Card fieldsForValidation() const;

    quint32 nameTreatment() const { return mNameTreatment; }
    void setNameTreatment(quint32 treatment) { mNameTreatment = treatment; }
    quint32 mailTreatment() const { return mMailTreatment; }
    void setMailTreatment(quint32 treatment) { mMailTreatment = treatment; }
    quint32 telTreatment() const { return mTelTreatment; }
    void setTelTreatment(quint32 treatment) { mTelTreatment = treatment; }
    quint32 faxTreatment() const { return mFaxTreatment; }
    void setFaxTreatment(quint32 treatment) { mFaxTreatment = treatment; }
    quint32 adrTreatment() const { return mADRTreatment; }
    void setADRTreatment(quint32 treatment) { mADRTreatment = treatment; }
    quint32 categoriesTreatment() const { return mCATEGORIESTreatment; }
    void setCATEGORIESTreatment(quint32 treatment) { mCATEGORIESTreatment = treatment; }

    // The value of the first entry of that name.
    static std::optional<QString> cardField(const Card &card, const QString &name);
    // Some entry of the mask's kind (and of its type, when the mask has one)
    // holds a value that is not empty. Kinds are compared exactly: a
    // telephone never counts as an e-mail address.
    static bool checkCardFields(const Card &card, quint32 mask);
    // The name of the field of an address part: "VCF_ADR_HOME_CITY" for
    // Home and 0x40.
    static QString addressFieldName(quint32 type, quint32 part);

    // A property of a card, as read from its line.
    struct Property
    {
        enum Name : quint8
        {
            N,
            FN,
            ORG,
            EMAIL,
            TEL,
            ADR,
            URL,
            AIM,
            CATEGORIES,
            TITLE,
            BDAY,
        };
        Name name = N;
        quint8 workHome = 0;     // the last of WORK (1) and HOME (2) among the types
        quint8 workHomeCell = 0; // the last of WORK, HOME and CELL (3)
        bool fax = false;
        QString value; // quoted-printable decoded; escapes still in
    };

private:
    struct CardRange
    {
        qsizetype first = 0; // first property
        qsizetype end = 0;   // after the last
    };

    void registerField(const QString &name, quint32 code, int type = 0);
    void registerProperty(const Property &property, bool &addressSeen);
    void readProperty(Card &card, const Property &property) const;
    void setCardField(Card &card, const QString &name, const std::optional<QString> &value,
                      const QString &separator = QString()) const;
    bool cardHasValue(const Card &card, const QString &name) const;
    std::pair<QString, quint32> emailField(const Property &property) const;
    std::pair<QString, quint32> telephoneField(const Property &property) const;
    quint32 addressType(const Property &property) const;

    QByteArray mDataInitial;
    QStringList mLines;
    std::vector<Property> mProperties;
    std::vector<CardRange> mCards;
    Card mFields;
    QHash<QString, qsizetype> mFieldIndex; // position of each field in the description
    QStringList mCategories;
    quint32 mFileEncoding = 30;
    bool mFileEncodingHeader = false;
    bool mFileUnicodeSwapped = false;
    bool mFileUnicodeHeader = false;
    qsizetype mMarkLength = 0;
    QString mFileType;
    QString mFilePath;
    quint32 mNameTreatment = 0;
    quint32 mMailTreatment = 0;
    quint32 mTelTreatment = 0;
    quint32 mFaxTreatment = 0;
    quint32 mADRTreatment = 0;
    quint32 mCATEGORIESTreatment = 0;
};

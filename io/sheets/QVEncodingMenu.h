#pragma once
// The encodings the mapping sheets offer in their pop-up, by their
// string-encoding codes (QVTextCodec), and the names the pop-up shows.

#include "io/QVTextCodec.h"

#include <QComboBox>
#include <QList>
#include <QString>

inline const QList<quint32> &mappingSheetEncodings()
{
    static const QList<quint32> encodings{
        QVTextCodec::UTF8,  QVTextCodec::WindowsCP1252,     QVTextCodec::ISOLatin1,     QVTextCodec::MacOSRoman,
        QVTextCodec::UTF16, QVTextCodec::UTF16LittleEndian, QVTextCodec::UTF16BigEndian};
    return encodings;
}

inline QString mappingSheetEncodingName(quint32 encoding)
{
    switch (encoding) {
    case QVTextCodec::UTF8:
        return QStringLiteral("Unicode (UTF-8)");
    case QVTextCodec::WindowsCP1252:
        return QStringLiteral("Windows Latin 1");
    case QVTextCodec::ISOLatin1:
        return QStringLiteral("ISO Latin 1");
    case QVTextCodec::MacOSRoman:
        return QStringLiteral("Mac OS Roman");
    case QVTextCodec::UTF16:
        return QStringLiteral("Unicode (UTF-16)");
    case QVTextCodec::UTF16LittleEndian:
        return QStringLiteral("Unicode (UTF-16LE)");
    case QVTextCodec::UTF16BigEndian:
        return QStringLiteral("Unicode (UTF-16BE)");
    case QVTextCodec::UTF32:
        return QStringLiteral("Unicode (UTF-32)");
    default:
        return QStringLiteral("0x%1").arg(encoding, 0, 16);
    }
}

// The pop-up's item of the encoding selected; an item is added for an
// encoding it does not offer (one a file was found in).
inline void selectMappingSheetEncoding(QComboBox &menu, quint32 encoding)
{
    if (menu.findData(encoding) < 0)
        menu.addItem(mappingSheetEncodingName(encoding), encoding);
    menu.setCurrentIndex(menu.findData(encoding));
}

#pragma once
// Byte-rule checks of text encodings. A detector walks a block of bytes
// sequence by sequence and tells whether every sequence is valid in its
// encoding; `validEncodingsForData` lists every encoding whose rules accept
// the whole block. The rules are simple and local, meant to rule encodings
// out before an import, not to rank them (see QVStringEncodingSniffer).
//
// Every byte rule accepts tabs and line breaks (0x09, 0x0A, 0x0D), so that
// real text passes; the UTF-8 rule accepts only well-formed UTF-8.

#include <QByteArray>
#include <QList>

#include <memory>

class QVStringEncodingDetector
{
public:
    // The string-encoding codes of the platform, which stored preferences use.
    enum Encoding : quint32
    {
        ASCIIStringEncoding = 1,
        NEXTSTEPStringEncoding = 2,
        JapaneseEUCStringEncoding = 3,
        UTF8StringEncoding = 4,
        ISOLatin1StringEncoding = 5,
        SymbolStringEncoding = 6,
        NonLossyASCIIStringEncoding = 7,
        ShiftJISStringEncoding = 8,
        ISOLatin2StringEncoding = 9,
        UnicodeStringEncoding = 10,
        WindowsCP1251StringEncoding = 11,
        WindowsCP1252StringEncoding = 12,
        WindowsCP1253StringEncoding = 13,
        WindowsCP1254StringEncoding = 14,
        WindowsCP1250StringEncoding = 15,
        ISO2022JPStringEncoding = 21,
        MacOSRomanStringEncoding = 30,
    };

    virtual ~QVStringEncodingDetector() = default;
    QVStringEncodingDetector(const QVStringEncodingDetector &) = delete;
    QVStringEncodingDetector &operator=(const QVStringEncodingDetector &) = delete;

    // The detector of `encoding` over `data`; null for a code without one.
    static std::unique_ptr<QVStringEncodingDetector> newWithDataForEncoding(const QByteArray &data,
                                                                            quint32 encoding);

    // One step: false with `*atEnd` set when every byte has been consumed;
    // false when the sequence at the current position is invalid; else the
    // position moves past the sequence and the result is true.
    bool advance(bool *atEnd);
    // Walks the rest of the data; true when it was consumed entirely by
    // valid sequences. The position never moves back: a detector answers once.
    bool acceptData();
    // Bytes consumed so far.
    qsizetype curPosition() const { return _position - _buffer; }
    quint32 encoding() const { return _encoding; }

    static bool validEncodingForData(quint32 encoding, const QByteArray &data);
    // The codes whose rules accept the whole data, in the order 1 to 15, 21, 30.
    static QList<quint32> validEncodingsForData(const QByteArray &data);
    // Every code that has a detector, in the order above.
    static const QList<quint32> &knownEncodings();

protected:
    QVStringEncodingDetector(const QByteArray &data, quint32 encoding); // initWithData:forEncoding:

    // Tests the sequence at `bytes` (`maxLength` bytes left, at least 1);
    // on success sets `*toSkip` (0 on entry) to the bytes it spans.
    virtual bool isValidSequenceMaxLengthToSkip(const uchar *bytes, qsizetype maxLength,
                                                qsizetype *toSkip) = 0;

    // Tab, line feed and carriage return, the control bytes of real text.
    static bool isTextControl(uchar b) { return b == 0x09 || b == 0x0A || b == 0x0D; }

private:
    quint32 _encoding;
    QByteArray _data; // keeps the bytes alive for the pointers below
    const uchar *_buffer;
    const uchar *_position;
    const uchar *_eofPos;
    qsizetype _bufLength;
};

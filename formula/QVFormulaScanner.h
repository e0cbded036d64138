#pragma once
// The tokens of a formula text. The compiler reads a formula through it, and
// the translation of function names walks the same tokens, so that both
// agree on what is a name, a number, a quoted text or a column reference.
//
// Blanks (white space and line ends) are skipped ahead of every token. In
// order, a token is: a run of operator characters (one character is an
// operator, a longer run is unrecognized), a number (ASCII digits with an
// optional decimal part after the decimal separator and an optional
// exponent; a number never carries a sign), a name (a run of Unicode
// letters, marks and digits), one of ( ) [ ] ; and the double quote, or an
// unrecognized character, which is not consumed. Positions are UTF-16 units.

#include <QString>
#include <QStringView>

class QVFormulaScanner
{
public:
    enum Kind
    {
        Unrecognized, // a character of no other kind; nothing is consumed
        End,          // only blanks are left
        Number,
        Name,
        Operator,    // one operator character
        OperatorRun, // several operator characters in a row: unrecognized
        LeftParenthesis,
        RightParenthesis,
        LeftBracket,
        RightBracket,
        Separator, // ;
        Quote
    };

    struct Token
    {
        Kind kind = Unrecognized;
        qsizetype before = 0; // before the blanks skipped ahead of the token
        qsizetype start = 0;  // at its first character
        qsizetype after = 0;  // after it; `before` when nothing was consumed
        double number = 0;
        qsizetype operatorIndex = -1; // position of the character in the operator string
    };

    QVFormulaScanner(const QString &text, const QString &operators, QChar decimalSeparator);

    const QString &string() const { return mText; }
    qsizetype position() const { return mPosition; }
    void setPosition(qsizetype position) { mPosition = position; }
    // Only blanks are left.
    bool isAtEnd() const;

    Token next();
    QStringView textOf(const Token &token) const
    {
        return QStringView(mText).mid(token.start, token.after - token.start);
    }

    // After an opening quote: drops the tabs and line ends (not the spaces)
    // that follow it, then reads up to the next quote, which stays unread,
    // or to the end.
    QString scanTextConstant();
    // After "[": skips blanks, then reads up to the next "]", which stays
    // unread, or to the end. Blanks inside and at the end belong to the text.
    QString scanUpToRightBracket();
    // Skips blanks, then reads the longest run of `characters`.
    QStringView scanCharactersFromSet(QStringView characters);

    static bool isBlank(QChar c) { return c.isSpace(); }
    static bool isNameCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

private:
    void skipBlanks();
    bool scanNumber(qsizetype start, qsizetype &end, double &value) const;

    QString mText;
    QString mOperators;
    QChar mDecimalSeparator;
    qsizetype mPosition = 0;
};

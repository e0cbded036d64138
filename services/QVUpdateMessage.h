#pragma once
// A message of the updater's (the result of the last search, why an update
// failed) kept as what happened rather than as a sentence: the key of its
// text in the string tables and its arguments, which are texts as they came
// (a server's answer, a path, a version), figures (a status code, a size in
// bytes) or other messages. It reads in the language the program runs in
// now, whatever the language it ran in when it was made.
//
// The last search's result is stored this way in the user defaults. A
// result that an earlier version stored as a sentence is recognised when it
// is one of the updater's messages in any of the four languages, and is
// otherwise shown as it stands.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>

class QVUpdateMessage
{
public:
    QVUpdateMessage() = default;

    // The message of the string table's `key`, its arguments in the order
    // of the key's format.
    static QVUpdateMessage message(const char *key, std::initializer_list<QVUpdateMessage> arguments = {});
    // A text as it came, shown as it is in every language.
    static QVUpdateMessage literal(const QString &text);
    // A whole number, for a "%d" of the format.
    static QVUpdateMessage number(qint64 value);
    // A number of bytes: in bytes below a million, else in megabytes.
    static QVUpdateMessage size(qint64 bytes);

    bool isEmpty() const { return mValue.isEmpty(); }
    // The key of a message; empty for the other kinds.
    QString key() const;
    // The message in the running language.
    QString text() const;

    // The stored form, and back; what is not such a form gives an empty
    // message.
    QVariantMap toVariant() const { return mValue; }
    static QVUpdateMessage fromVariant(const QVariant &stored);
    // A sentence stored by an earlier version: the message it says when it
    // is one of the updater's results in one of the languages, else the
    // sentence as it stands.
    static QVUpdateMessage fromText(const QString &stored);

    bool operator==(const QVUpdateMessage &other) const { return mValue == other.mValue; }

private:
    explicit QVUpdateMessage(QVariantMap value) : mValue(std::move(value)) {}
    // The argument as qvFormat takes it.
    QVariant argument() const;
    static bool isValid(const QVariantMap &value, int depth);

    QVariantMap mValue;
};

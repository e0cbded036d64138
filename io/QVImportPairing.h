#pragma once
// Which column of a list each field of a file fills before the user chooses
// (the columns of a template a new list starts from, or those of the open
// list an import appends to), and what a choice would lose.
//
// A column keeps a value when its type reads the value as written: a text
// column every value; a number column a value written as a number; a date
// column a value written in one of the forms of dates (the lenient reading
// would make a day of "Disques 2" or of a telephone number).
// A field is never paired with a column that would lose most of its values
// (a title line imported with the rows loses one value, which the sheet
// tells before importing): it is left unpaired, for the user to choose.
//
// Nor, in the passes by code, title and meaning, a card's field with a text
// column whose title tells what it holds (an e-mail address, a telephone
// number, a postcode, a town, a street, a region, a country, a web
// address, a name, a company: its Meaning) when the field holds something
// else, as its code tells. By place, only the type counts.
//
// Pairing, in passes, each over the columns still free and taking only a
// column that holds the field's values:
// 1. by code: a card's field goes to the column that an earlier import of
//    cards made for that very field (its content type is the field's code);
// 2. by title: a field goes to the column of the same title, compared
//    without case, accents or punctuation; then to a column whose title
//    begins its own or that its own begins ("Ville" for "Ville
//    (domicile)"); then to one whose title holds its own, or is held in it;
// 3. by meaning: a card's field goes to the first column of what its code
//    says it holds (its e-mail address to the column of e-mail addresses,
//    its birthday to the first column of dates);
// 4. by place: the other fields, in their order, go to the next free column
//    after the last one paired this way whose type keeps their values:
//    field k to the k-th column left; a field that no later column keeps
//    goes to the first free column that does, even one passed before.

#include "io/QVImportMapping.h"

#include <QList>
#include <QString>
#include <QStringList>

class QVList;

class QVImportPairing
{
public:
    struct Column
    {
        QString identifier;
        QString title;
        quint32 type = QVColumn::Text;
        quint32 contentType = 0;
    };
    struct Field
    {
        QString title;                 // empty: the field has none (a line of text)
        quint32 code = 0;              // the code of a card's field; 0: none
        QStringList values;            // what the file holds for it (empty ones are skipped)
        quint32 type = QVColumn::Text; // the kind of its values, when they have one
    };

    // The columns of `list` whose identifiers are given, in that order.
    static QList<Column> columnsOf(const QVList &list, const QStringList &identifiers);

    // What becomes of a value in a column of the type: kept as written (an
    // empty value is kept by every column), replaced by a number or a date
    // it does not write (a telephone number read as a day, digits in groups
    // that are no thousands read as one number), or lost, the type not
    // reading it at all.
    enum class Fate
    {
        Kept,
        Replaced,
        Lost,
    };
    static Fate fateOfValue(const QVImportMapping &mapping, const QString &value, quint32 type);
    // The value reads as written in a column of the type.
    static bool keepsValue(const QVImportMapping &mapping, const QString &value, quint32 type)
    {
        return fateOfValue(mapping, value, type) == Fate::Kept;
    }
    // How many of the values a column of the type would lose or replace.
    static qsizetype lostValues(const QVImportMapping &mapping, const QStringList &values, quint32 type);
    // What an import would do to its fields' values: how many are lost and
    // how many replaced, and the fields (by their index in the line or the
    // card) that hold any of them, in the order met.
    struct Losses
    {
        qsizetype lost = 0;
        qsizetype replaced = 0;
        QList<qint32> fields;
        bool any() const { return lost > 0 || replaced > 0; }
        void add(Fate fate, qint32 field);
    };
    // A column of the type keeps at least half of the values.
    static bool keepsMostValues(const QVImportMapping &mapping, const QStringList &values, quint32 type);

    // The identifier of the column each field fills, in the fields' order;
    // empty for a field left unpaired.
    static QStringList pair(const QVImportMapping &mapping, const QList<Field> &fields,
                            const QList<Column> &columns);

    // A title as the pairing compares it: lower case, without accents,
    // letters and digits only.
    static QString comparedTitle(const QString &title);

    // What a column is for, as its title (or the card's field it was made
    // for) tells; what a card's field holds, as its code tells.
    enum class Meaning
    {
        None,
        EMail,
        Phone,
        PostalCode,
        City,
        Region,
        Country,
        Street,
        Web,
        Name,
        Organization,
    };
    static Meaning meaningOfColumn(const Column &column);
    static Meaning meaningOfCode(quint32 code);
    // The value is one a column of that meaning holds.
    static bool fitsMeaning(const QString &value, Meaning meaning);
    // A column of that meaning holds the field's values.
    static bool holdsField(Meaning meaning, const Field &field);
};

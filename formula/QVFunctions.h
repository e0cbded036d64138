#pragma once
// The catalogue of formula functions.
//
// Functions are not built into the compiler: their names, codes, result and
// parameter types and help texts come from the bundle property list
// "QVFunctions", one per interface language. A function is the same function
// in every language when its family code and function code are the same; the
// name typed in formulas is the catalogue's name in the formula's language.
//
// The list is an array of family dictionaries:
//   "QVFamilyName" (string), "QVFamilyCode" (integer: 1 general,
//   2 mathematics, 3 text, 4 dates, 5 logic), "QVFamilyFunctions" (array of
//   function dictionaries, in display order).
// A function dictionary:
//   "QVFunctionName" (string), "QVFunctionCode" (integer),
//   "QVFunctionFullName" (string, optional: the menu title),
//   "QVFunctionReturnType" (integer: 0 any, 2 number, 3 text, 4 date),
//   "QVFunctionParameters" (array of {"QVParameterName" (optional),
//   "QVParameterType"}), "QVFunctionParametersNumber" (1 or 2: more
//   arguments may follow the listed ones), "QVFunctionDescription" (help
//   text, where "#n" stands for parameter n).
// Families with an empty name, a zero code or no functions, and functions
// with an empty name or a zero code, are skipped.

#include "platform/QVFoundationValues.h"
#include "values/QVTextFolding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>

class QVFunctions
{
public:
    static constexpr QLatin1StringView kResourceName{"QVFunctions"};

    static constexpr QLatin1StringView kFamilyNameKey{"QVFamilyName"};
    static constexpr QLatin1StringView kFamilyCodeKey{"QVFamilyCode"};
    static constexpr QLatin1StringView kFamilyFunctionsKey{"QVFamilyFunctions"};
    static constexpr QLatin1StringView kFunctionNameKey{"QVFunctionName"};
    static constexpr QLatin1StringView kFunctionCodeKey{"QVFunctionCode"};
    static constexpr QLatin1StringView kFunctionFullNameKey{"QVFunctionFullName"};
    static constexpr QLatin1StringView kFunctionReturnTypeKey{"QVFunctionReturnType"};
    static constexpr QLatin1StringView kFunctionParametersKey{"QVFunctionParameters"};
    static constexpr QLatin1StringView kFunctionParametersNumberKey{"QVFunctionParametersNumber"};
    static constexpr QLatin1StringView kFunctionDescriptionKey{"QVFunctionDescription"};
    static constexpr QLatin1StringView kParameterNameKey{"QVParameterName"};
    static constexpr QLatin1StringView kParameterTypeKey{"QVParameterType"};

    // Words shown for a parameter without a name, from the default string table.
    static constexpr QLatin1StringView kParameterNumberWordKey{"Function_Parameter_Number"};
    static constexpr QLatin1StringView kParameterTextWordKey{"Function_Parameter_Text"};
    static constexpr QLatin1StringView kParameterDateWordKey{"Function_Parameter_Date"};
    static constexpr QLatin1StringView kParameterParamWordKey{"Function_Parameter_Param"};

    // Result and parameter types.
    enum Type : int
    {
        AnyType = 0, // the type the context needs
        NumberType = 2,
        TextType = 3,
        DateType = 4
    };

    // Family codes: the high 16 bits of a function's operator word.
    enum FamilyCode : quint32
    {
        GeneralFamily = 1,
        MathematicsFamily = 2,
        TextFamily = 3,
        DateFamily = 4,
        LogicFamily = 5
    };

    struct Parameter
    {
        QString name; // may be empty
        int type = AnyType;
        bool operator==(const Parameter &) const = default;
    };

    // A function entry: what the catalogue knows of one function, with the
    // code of the family it is filed under.
    struct Entry
    {
        QString name;
        QString fullName;
        quint32 familyCode = 0;
        quint32 functionCode = 0;
        int returnType = AnyType;
        QList<Parameter> parameters;
        int parametersNumber = 0;
        QString description;
        // The function dictionary as read, with "QVFamilyCode" added.
        QVariantMap dictionary;

        // family code x 0x10000 + function code, as the expression nodes store it.
        quint32 operatorWord() const { return (familyCode << 16) + functionCode; }
        // The title of its menu item: the full name, else the name.
        QString menuTitle() const { return fullName.isEmpty() ? name : fullName; }
        // The help text and the menu show ";..." after the listed parameters.
        bool takesMoreParameters() const { return parametersNumber == 1 || parametersNumber == 2; }
    };

    // A family that counts, with the functions that count, in file order:
    // what the menu of functions and the function window show.
    struct Family
    {
        QString name;
        quint32 code = 0;
        QList<Entry> functions;
    };

    // Functions by name and by codes. When two functions have the same name,
    // the later one in file order is the one indexed.
    class Index
    {
    public:
        // Builds the index of a list as read; an index of nothing for
        // anything that is not an array.
        static Index fromPropertyList(const QVariant &list);

        // The entry of exactly that name, else the first, in index order,
        // whose name is the same without regard to case, else the first whose
        // name is the same without regard to case or accents. Null when none.
        const Entry *findFunction(QStringView name) const;
        // The first entry, in index order, with these codes; null when none.
        const Entry *findFunctionInFunctionCode(quint32 familyCode, quint32 functionCode) const;

        // Every indexed name, in index order.
        QStringList functionsNames() const;
        // The entries in index order: file order, a repeated name taking the
        // place of the first function of that name.
        const QList<Entry> &entries() const { return mEntries; }
        qsizetype size() const { return mEntries.size(); }
        bool isEmpty() const { return mEntries.isEmpty(); }

    private:
        void insert(Entry entry);

        QList<Entry> mEntries;
        QHash<QString, qsizetype> mByName;
        QHash<QString, qsizetype> mByCaseFoldedName;
        QHash<QString, qsizetype> mByFoldedName;
        QHash<quint32, qsizetype> mByOperatorWord;
    };

    // The catalogue of the running language, created on first use; it loads
    // nothing until asked and is never reloaded.
    static QVFunctions &sharedManager();
    QVFunctions() = default;

    // Loads the running language's list when it is not loaded yet; true when
    // it is loaded. A missing or unreadable list is tried again next time.
    bool loadFunctions();
    bool isLoaded() const { return mLoaded; }

    // The family array as read; empty before the first load (does not load).
    const QVariantList &functions() const { return mFunctions; }
    // Every indexed name; empty before the first load (does not load).
    QStringList functionsNames() const;
    // The index of the running language; empty before the first load.
    const Index &index() const { return mFunctionsDictionary; }

    // Name and code lookups, loading first. The entries live as long as the
    // catalogue.
    const Entry *findFunction(QStringView name);
    const Entry *findFunctionInFunctionCode(quint32 familyCode, quint32 functionCode);

    // The index of another language's list (language codes 1 English,
    // 3 Spanish, 4 German, any other French); nothing when that language has
    // no readable list. The catalogue keeps no reference to it.
    static std::optional<Index> loadFunctionsForLanguage(unsigned language);
    // The name lookup of findFunction in the index given.
    static const Entry *findFunctionForLanguageInFunction(const Index &index, QStringView name);

    // The name of the same function (same family and function codes) in
    // another language: `name` looked up in the list of `fromLanguage`, its
    // codes in the list of `toLanguage`. A null string when either list is
    // missing or has no such function.
    static QString translatedFunctionName(QStringView name, unsigned fromLanguage, unsigned toLanguage);

    // What the menu of functions is built from: every family that counts
    // with its functions that count, in file order; titles are
    // Entry::menuTitle(), represented objects the names. Loads first;
    // nothing when the list cannot be loaded.
    QList<Family> menuFamilies();

    // The help text of a function: a heading "Name(param;param;...)" and,
    // when it has one, the description with each "#n" replaced by parameter
    // n, parameters in the colour of their types. Nothing when the list
    // cannot be loaded or the name is not found. The heading shows the name
    // as passed in.
    std::optional<QVAttributedString> functionDescription(QStringView name);

    // The text that inserts a call of the function, "Name(<#...#>;<#...#>)",
    // and, when the function has parameters and `ioParamRange` is given, the
    // range of the first placeholder in it (left as it was for a function
    // without parameters). A null string when the list cannot be loaded or
    // the name is not found.
    QString functionInsertStringIoParamRange(QStringView name, QVStringAdditions::Range *ioParamRange);

    // The localized word of a type, shown for a parameter without a name.
    static QString parameterTypeWord(int type);
    // What a parameter shows: its name, else its type's word.
    static QString parameterDisplayText(const Parameter &parameter);

    // Text attributes of the help text. The font name "System" stands for
    // the interface's own font; the window layer maps it.
    static QVFontValue headingFont(); // "System-Bold", 14
    static QVFontValue bodyFont();    // "System", 12
    static QVColorValue colorForParameterType(int type);

private:
    QVariantList mFunctions;
    Index mFunctionsDictionary;
    bool mLoaded = false;
    // The language whose catalogue is loaded: its families and help texts
    // are that language's.
    QString mLoadedLanguage;
};

#pragma once
// The built-in templates, in the four languages of the program: an address
// book, a collection and a household budget. Each is a list of empty
// columns titled in its language, with the "Ardoise" style, the built-in
// address label and simple list sheet of that language (whose fields are
// the address book's columns), and a comment that the template chooser
// shows. Made with the program's own list code: make_templates writes them
// into the bundle (the French ones at its top, "Modeles", which every
// language without its own falls back on), and the tests compare the
// bundle's files with them.
//
// English has two sets: the British one, for every region but the United
// States, and the United States' own ("English/en_US"): its address book
// has a city, a state and a ZIP code, its dates are written month first,
// and its designs are on US Letter, the paper of the region. The others'
// designs are on A4, whatever the paper of the machine that makes them.

#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "model/QVListArchive.h"
#include "model/QVStyle.h"
#include "platform/QVBundle.h"
#include "platform/QVPrintInfo.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"

#include <QLocale>
#include <QStringList>
#include <QUuid>

#include <array>
#include <memory>
#include <vector>

namespace QVTemplatesSource {

enum class Kind
{
    AddressBook,
    Collection,
    Budget
};

inline constexpr std::array<Kind, 3> kKinds{Kind::AddressBook, Kind::Collection, Kind::Budget};
inline constexpr std::array<const char *, 4> kLanguages{"French", "English", "German", "Spanish"};
// The bundle's folders of templates: the languages' and the regions'.
inline constexpr std::array<const char *, 5> kFolders{"French", "English", "English/en_US", "German",
                                                      "Spanish"};

// The United States' set of English templates.
inline bool isAmerican(const QString &folder)
{
    return folder == QLatin1String("English/en_US");
}

// The language of a folder of kFolders.
inline QString languageOf(const QString &folder)
{
    return folder.section(u'/', 0, 0);
}

struct Column
{
    quint32 type;
    QString title;
};

struct Template
{
    QString name; // the file's, without its extension
    std::vector<Column> columns;
    QString comment;
};

// The bundle's folder of a language's (or a region's) templates, from the
// bundle's top.
inline QString folderOf(const QString &language)
{
    return language == QLatin1String("French") ? QStringLiteral("Modeles")
                                               : language + QStringLiteral("/Modeles");
}

inline Template templateOf(Kind kind, const QString &language)
{
    constexpr quint32 text = QVColumn::Text, number = QVColumn::Number, date = QVColumn::Date;
    if (isAmerican(language) && kind == Kind::AddressBook)
        // As an address is written there: city, state and ZIP code.
        return {
            QStringLiteral("Address book"),
            {{text, QStringLiteral("Last name")},
             {text, QStringLiteral("First name")},
             {text, QStringLiteral("Address")},
             {text, QStringLiteral("City")},
             {text, QStringLiteral("State")},
             {text, QStringLiteral("ZIP Code")},
             {text, QStringLiteral("Phone")},
             {text, QStringLiteral("E-mail")},
             {date, QStringLiteral("Birthday")}},
            QStringLiteral("The addresses of your family, friends or members. The “Address” and “Address "
                           "with banner” labels print its First name, Last name, Address, City, State and "
                           "ZIP Code columns.")};
    const int l = languageOf(language) == QLatin1String("English") ? 1
                  : language == QLatin1String("German")            ? 2
                  : language == QLatin1String("Spanish")           ? 3
                                                                   : 0;
    // Each text in French, English, German and Spanish.
    const auto in = [l](const char *fr, const char *en, const char *de, const char *es) {
        return QString::fromUtf8(std::array<const char *, 4>{fr, en, de, es}[size_t(l)]);
    };
    switch (kind) {
    case Kind::AddressBook:
        return {
            in("Carnet d'adresses", "Address book", "Adressbuch", "Agenda de direcciones"),
            {{text, in("Nom", "Last name", "Nachname", "Apellidos")},
             {text, in("Prénom", "First name", "Vorname", "Nombre")},
             {text, in("Adresse", "Address", "Straße", "Dirección")},
             {text, in("Code postal", "Postcode", "PLZ", "Código postal")},
             {text, in("Ville", "Town", "Ort", "Ciudad")},
             {text, in("Téléphone", "Telephone", "Telefon", "Teléfono")},
             {text, in("Courriel", "E-mail", "E-Mail", "Correo electrónico")},
             {date, in("Anniversaire", "Birthday", "Geburtstag", "Cumpleaños")}},
            in("Les adresses de vos proches, amis ou adhérents. Les étiquettes «\u00A0Adresse\u00A0» et «\u00A0Adresse "
               "avec bandeau\u00A0» en impriment les colonnes Nom, Prénom, Adresse, Code postal et Ville.",
               "The addresses of your family, friends or members. The “Address” and “Address with banner” "
               "labels print its First name, Last name, Address, Town and Postcode columns.",
               "Die Anschriften Ihrer Familie, Freunde oder Mitglieder. Die Etiketten „Anschrift“ und "
               "„Anschrift mit Banner“ drucken die Spalten Vorname, Nachname, Straße, PLZ und Ort.",
               "Las direcciones de su familia, amigos o socios. Las etiquetas «Dirección» y «Dirección con "
               "banda» imprimen sus columnas Nombre, Apellidos, Dirección, Código postal y Ciudad.")};
    case Kind::Collection:
        return {
            in("Collection", "Collection", "Sammlung", "Colección"),
            {{text, in("Titre", "Title", "Titel", "Título")},
             {text, in("Auteur", "Author", "Autor", "Autor")},
             {text, in("Genre", "Genre", "Gattung", "Género")},
             {date, in("Acquis le", "Acquired on", "Erworben am", "Adquirido el")},
             {number, in("Prix", "Price", "Preis", "Precio")},
             {text, in("Emplacement", "Location", "Standort", "Ubicación")}},
            in("Livres, disques, films ou timbres : ce que vous possédez, acquis quand, pour quel prix, et "
               "où le trouver.",
               "Books, records, films or stamps: what you own, when you acquired it, for what price, and "
               "where to find it.",
               "Bücher, Platten, Filme oder Briefmarken: was Sie besitzen, wann und zu welchem Preis Sie es "
               "erworben haben und wo es steht.",
               "Libros, discos, películas o sellos: lo que posee, cuándo y por qué precio lo adquirió, y "
               "dónde encontrarlo.")};
    case Kind::Budget:
        return {in("Budget", "Budget", "Haushaltsbuch", "Presupuesto"),
                {{date, in("Date", "Date", "Datum", "Fecha")},
                 {text, in("Libellé", "Description", "Beschreibung", "Concepto")},
                 {text, in("Catégorie", "Category", "Kategorie", "Categoría")},
                 {number, in("Recette", "Income", "Einnahme", "Ingreso")},
                 {number, in("Dépense", "Expense", "Ausgabe", "Gasto")}},
                in("Les recettes et les dépenses du foyer, par date et par catégorie.",
                   "The household's income and expenses, by date and by category.",
                   "Die Einnahmen und Ausgaben des Haushalts, nach Datum und Kategorie.",
                   "Los ingresos y gastos del hogar, por fecha y por categoría.")};
    }
    return {};
}

inline QString dateFormatOf(const QString &language)
{
    if (isAmerican(language))
        return QStringLiteral("%m/%d/%Y");
    return language == QLatin1String("German") ? QStringLiteral("%d.%m.%Y") : QStringLiteral("%d/%m/%Y");
}

// Amounts with two decimals, in the separators of the language.
inline std::shared_ptr<QVNumberFormatter> moneyOf(const QString &language)
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(QStringLiteral(",0.00;0.00;-,0.00"));
    if (languageOf(language) == QLatin1String("English")) {
        formatter->setDecimalSeparator(QStringLiteral("."));
        formatter->setThousandSeparator(QStringLiteral(","));
    } else if (language == QLatin1String("French")) {
        formatter->setDecimalSeparator(QStringLiteral(","));
        formatter->setThousandSeparator(QStringLiteral("\u202f"));
    } else {
        formatter->setDecimalSeparator(QStringLiteral(","));
        formatter->setThousandSeparator(QStringLiteral("."));
    }
    return formatter;
}

// The template of that kind in a language (a folder of kFolders). The
// bundle's language (and region) is that language while it is made, so
// that the names the list gives its own parts (its presentation, its empty
// sort and search) are in it too, and the built-in stores hold that
// language's designs, on the region's paper.
inline std::shared_ptr<QVList> makeTemplate(Kind kind, const QString &language)
{
    QVBundle &bundle = QVBundle::mainBundle();
    const QString before = bundle.languageFolder();
    const QLocale locale;
    const QVPrintInfo paper = QVPrintInfo::sharedPrintInfo();
    const bool american = isAmerican(language);
    if (american)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    else if (!QVBundle::regionalFolder(QStringLiteral("English")).isEmpty())
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QVPrintInfo made = paper;
    made.setPaperName(american ? QStringLiteral("Letter") : QStringLiteral("A4"));
    made.setPaperSize(american ? QVPrintInfo::letterSize() : QVPrintInfo::a4Size());
    QVPrintInfo::setSharedPrintInfo(&made);
    bundle.setLanguageFolder(languageOf(language));
    QVBuiltInLabels::sharedManager().load();
    QVBuiltInSheets::sharedManager().load();

    const Template source = templateOf(kind, language);
    auto list = std::make_shared<QVList>();
    for (const Column &c : source.columns) {
        QVList::ColumnRecord record;
        record.columnType = c.type;
        list->addColumnFromDictionary(record);
        record.column->setTitre(c.title);
        const quint32 index = list->indexOfColumnWithIdentifier(record.column->identifier());
        if (c.type == QVColumn::Text) {
            list->setWidthOfColumnAtIndex(140, index);
        } else {
            list->setWidthOfColumnAtIndex(100, index);
            list->setAlignmentOfColumnAtIndex(c.type == QVColumn::Date ? 2 : 1, index);
            if (c.type == QVColumn::Date)
                list->setFormatterOfColumnAtIndex(
                    std::make_shared<QVDateFormatter>(dateFormatOf(language), true), index);
            else
                list->setFormatterOfColumnAtIndex(moneyOf(language), index);
        }
    }
    if (const QVStylePtr slate = QVBuiltInStyles::sharedManager().styleWithName(QStringLiteral("Ardoise"))) {
        QVStylePtr style = slate->mutableCopy();
        style->setStyleWorkingFlags(QVStyle::kOriginBuiltIn);
        list->setCurrentStyle(style);
    }
    // The designs stand for the built-in ones, as when chosen from a menu.
    list->setCurrentLabel(QVBuiltInLabels::sharedManager().labelWithName(QStringLiteral("Adresse")));
    list->setCurrentSheet(QVBuiltInSheets::sharedManager().sheetWithName(QStringLiteral("Liste simple")));
    for (QVDesign *design : {static_cast<QVDesign *>(list->currentLabel().get()),
                             static_cast<QVDesign *>(list->currentSheet().get())})
        if (design)
            design->setDesignWorkingFlags(QVDesign::kOriginBuiltIn);
    QVAttributedRun run{.length = int(source.comment.size())};
    run.hasFont = true;
    run.font = QVFontValue{QStringLiteral("Helvetica"), 12, 0};
    list->setModelComment(QVAttributedString{source.comment, {run}, false});
    // The task's identifier is made of the template's kind and language,
    // so that the bundle's files change only when their source does.
    const QUuid space(QStringLiteral("6d1f4a2e-93c5-4c8e-a1b7-51f0c3d2e8a9"));
    list->currentTask(true)->setTaskID(QUuid::createUuidV5(space, language + QString::number(int(kind)))
                                           .toString(QUuid::WithoutBraces)
                                           .toUpper());

    bundle.setLanguageFolder(before);
    QLocale::setDefault(locale);
    QVPrintInfo::setSharedPrintInfo(nullptr);
    if (const QVPrintInfo own = QVPrintInfo::sharedPrintInfo();
        own.paperName() != paper.paperName() || own.paperSize() != paper.paperSize())
        QVPrintInfo::setSharedPrintInfo(&paper);
    QVBuiltInLabels::sharedManager().load();
    QVBuiltInSheets::sharedManager().load();
    return list;
}

inline QByteArray archiveOfTemplate(Kind kind, const QString &language)
{
    return archivedDataWithList(*makeTemplate(kind, language), QVListArchiveKind::TemplateWithoutData);
}

} // namespace QVTemplatesSource

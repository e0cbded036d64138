#pragma once
// The personal templates a field-mapping sheet offers as targets of a new
// list: their names, grouped by family, and their lists read when asked.
// The templates belong to a higher layer than the sheets; the program hands
// the sheets its source of templates at start-up (setSource), tests a source
// of their own. Without a source, no template is offered.
//
// Two readings of a template's list, as the registry keeps them apart: the
// kept one only shows its columns in the sheet; the new document gets a list
// read anew from the file, its own, which the import fills in place.

#include "platform/QVError.h"

#include <QComboBox>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QVList;
class QVSheetPresenter;

class QVMappingTemplates
{
public:
    struct Template
    {
        QString title;  // the file name less its extension
        QString family; // " " for the top of the folder
        QString path;   // the file, which profiles name it by
        // The kept list, to show its columns; nothing with the error.
        std::function<std::shared_ptr<const QVList>(QVError *)> columnsList;
        // A list of its own for a new document; nothing with the error.
        std::function<std::shared_ptr<QVList>(QVError *)> documentList;
    };
    using Source = std::function<QList<Template>()>;

    static void setSource(Source source);
    // The templates in the order a menu shows them: the top family first,
    // then the other families, each in the order the source gives.
    static QList<Template> templates();
    // The columns of a target list (a template's, or the open list of an
    // import) that fields can fill, those without a formula: the shown ones
    // in the order shown, then the hidden ones by title.
    static QStringList fillableColumns(const QVList &list);
    // The template a profile names by its file, among those given, with its
    // kept list; -1 and nothing when the file went or no longer reads, in
    // which case the user is told (an alert through the presenter) when the
    // profile named one at all.
    static int templateOfProfile(const QList<Template> &templates, const QString &path,
                                 QVSheetPresenter &presenter, std::shared_ptr<const QVList> &list);
    static inline const QString kTopFamily = QStringLiteral(" ");
};

// The menu of what a new list's fields fill: new columns (the first item),
// or one of the personal templates, listed by family under titles that
// cannot be chosen, the top family first.

class QVMappingTemplateMenu : public QComboBox
{
    Q_OBJECT
public:
    QVMappingTemplateMenu(const QString &newColumnsTitle, const QList<QVMappingTemplates::Template> &templates,
                          QWidget *parent = nullptr);

    // The template's index among those given; -1: new columns.
    void select(int templateIndex);

signals:
    void chosen(int templateIndex);
};

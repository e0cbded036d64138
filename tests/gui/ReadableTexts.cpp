/*
 * Walks the visible widgets under a root and collects messages about two faults: a text wider or
 * higher than the room the style gives it, and a text that is French while another language runs.
 * The constructor reads two sets of texts from the .strings tables, French and the running
 * language, and the second check compares against them. problemsIn() starts the recursion in
 * walk(), which hands widgets to checkWidget(), and that picks the measuring function by widget
 * type. One list of problems is passed by reference through all these calls. Texts given to
 * allow() must be there before problemsIn() runs, or they may be reported as French.
 */
#include "ReadableTexts.h"

#include "platform/QVBundle.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QtMath>

#include <functional>

namespace {

// The text as drawn: "&&" stands for "&", a lone "&" marks the mnemonic.
QString withoutMnemonic(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the marker and takes the next character as it is, so "Save && &Quit" gives "Save &
        // Quit". An "&" at the very end has nothing to mark and is kept.
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        shown.append(text.at(i));
    }
    return shown;
}

// The forms a table text takes in a window: as it stands, without the
// colon or ellipsis after it, without the angle brackets around it.
QStringList formsOf(const QString &text)
{
    QString plain = text.trimmed();
    // The trimmed text is always the first form, even when it is empty, so a caller must be ready
    // for an empty string.
    QStringList forms{plain};
    for (const QString &end : {QStringLiteral(" :"), QStringLiteral(":"), QStringLiteral("..."),
                               QStringLiteral("\u2026"), QStringLiteral("\u00a0:")})
        if (plain.endsWith(end))
            forms.append(plain.chopped(end.size()).trimmed());
    // The size test keeps a bare "<>" from yielding an empty form. "<None>" adds "None".
    if (plain.size() > 2 && plain.startsWith(u'<') && plain.endsWith(u'>'))
        forms.append(plain.mid(1, plain.size() - 2));
    return forms;
}

// Two letters are the least that counts as a word, so "%", "12" or "A" can't be judged to belong
// to a language.
bool hasLetters(const QString &text)
{
    int letters = 0;
    for (const QChar c : text)
        letters += c.isLetter();
    return letters >= 2;
}

// Every text of every table of a language folder, of its region's spelling
// (American English) and of the shared folder.
QSet<QString> textsOfLanguage(const QString &languageFolder)
{
    QSet<QString> texts;
    const QString root = QVBundle::mainBundle().resourcePath();
    // The shared folder goes into the set of both languages, so a text found there is never taken
    // for foreign.
    QStringList folders{root + u'/' + languageFolder, root};
    if (const QString regional = QVBundle::regionalFolder(languageFolder); !regional.isEmpty())
        folders << root + u'/' + regional;
    for (const QString &folder : folders) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.strings")}, QDir::Files);
        for (const QString &file : files) {
            QFile in(folder + u'/' + file);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            // Only the values of a table are used; its keys are dropped. Each value is stored in
            // all its forms, so a table text "Name:" also covers a widget that shows "Name".
            const QHash<QString, QString> table = QVBundle::parseStringsFile(in.readAll());
            for (const QString &value : table)
                for (const QString &form : formsOf(value))
                    texts.insert(form);
        }
    }
    return texts;
}

// Builds a path such as "Settings/QWidget/okButton" from the window down to the widget, with the
// class name standing in for a missing object name. It stops at the first window, so the owner of
// a dialog is not part of the path.
QString nameOf(QWidget *widget)
{
    QStringList path;
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        path.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                               : w->objectName());
        if (w->isWindow())
            break;
    }
    return path.join(u'/');
}

// The message is also the identity of a problem: problemsIn() merges entries whose path, text and
// numbers are all equal.
QString cut(QWidget *widget, const QString &text, int needed, int has)
{
    return QStringLiteral("%1 \"%2\" is cut: needs %3 px, has %4")
        .arg(nameOf(widget), text)
        .arg(needed)
        .arg(has);
}

// The widest line of a text in a font.
int widthOf(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Works out the room left inside margin and indent, then measures the text the way the label lays
// it out, as rich or plain text and with or without word wrap. A contents rectangle 100 px wide
// with margin 2 and indent 10 leaves 100 - 4 - 10 = 86 px. Labels that show a pixmap or nothing
// are passed over.
void checkLabel(QLabel *label, QStringList &problems)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap().isNull())
        return;
    QRect room = label->contentsRect();
    const int margin = label->margin();
    room.adjust(margin, margin, -margin, -margin);
    // Only a positive indent is a pixel count; a negative one leaves the choice to QLabel and is
    // not subtracted here.
    if (label->indent() > 0)
        room.setWidth(room.width() - label->indent());
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QSize needed;
    if (rich) {
        // The document's own margin is set to 0 because the label's margin has already been taken
        // off the room.
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label->wordWrap())
            document.setTextWidth(room.width());
        // With wrapping, idealWidth() is the width the lines really use, so it exceeds the room
        // only when something can't be broken, such as one long word.
        needed = QSize(qCeil(label->wordWrap() ? document.idealWidth() : document.size().width()),
                       qCeil(document.size().height()));
    } else {
        const QFontMetrics metrics(label->font());
        // TextShowMnemonic keeps the "&" markers out of the measured width. Without word wrap the
        // rectangle is made so large that it can't limit the result.
        const int flags = Qt::TextShowMnemonic | (label->wordWrap() ? Qt::TextWordWrap : 0);
        needed =
            metrics.boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 100000, 100000), flags, text)
                .size();
    }
    const QString shown = rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    // Too narrow is reported before too low, and only one of the two per label. A wrapped text
    // usually fails by height, since its extra lines go downwards.
    if (needed.width() > room.width())
        problems.append(cut(label, shown, needed.width(), room.width()));
    else if (needed.height() > room.height())
        problems.append(cut(label, shown, needed.height(), room.height()) + QStringLiteral(" (height)"));
}

// Tool buttons are measured against their full width with a small allowance, while other buttons
// are measured against the contents rectangle the style reports. The text is measured without its
// mnemonic marker, which takes no room on screen.
void checkButton(QAbstractButton *button, QStringList &problems)
{
    const QString text = withoutMnemonic(button->text());
    if (text.isEmpty())
        return;
    QStyle *style = button->style();
    if (auto *tool = qobject_cast<QToolButton *>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (tool->icon().isNull() && tool->text().isEmpty()))
            return;
        // The text, the icon beside it, and the arrow of a menu.
        int needed = widthOf(button->font(), text) + 4;
        if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            needed += tool->iconSize().width() + 4;
        if (tool->menu() || tool->popupMode() == QToolButton::MenuButtonPopup) {
            QStyleOptionToolButton option;
            option.initFrom(tool);
            needed += style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, tool);
        }
        if (needed > tool->width())
            problems.append(cut(button, text, needed, tool->width()));
        return;
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // The contents element of a check box or radio button leaves out the indicator, so asking for
    // the push button's element there would give too much room.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    int iconRoom = 0;
    if (qobject_cast<QCheckBox *>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (!button->icon().isNull())
        iconRoom = button->iconSize().width() + 4;
    // A push button with a menu also draws an arrow, whose width is added to what the text needs.
    if (auto *push = qobject_cast<QPushButton *>(button); push && push->menu())
        iconRoom += style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
    const QRect room = style->subElementRect(element, &option, button);
    const int needed = widthOf(button->font(), text) + iconRoom;
    if (needed > room.width())
        problems.append(cut(button, text, needed, room.width()));
}

// Measures all items, not just the current one, against the edit field, which is the part of the
// box left beside the arrow. The room depends on the box alone and is computed once before the
// loop.
void checkComboBox(QComboBox *popUp, QStringList &problems)
{
    QStyleOptionComboBox option;
    option.initFrom(popUp);
    option.editable = popUp->isEditable();
    option.frame = popUp->hasFrame();
    option.iconSize = popUp->iconSize();
    option.subControls = QStyle::SC_All;
    const QRect room =
        popUp->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popUp);
    // Any item a person can choose may stand in the button.
    for (int i = 0; i < popUp->count(); ++i) {
        const QModelIndex index = popUp->model()->index(i, popUp->modelColumn(), popUp->rootModelIndex());
        // Disabled items can't become the current choice by hand. QComboBox marks its separators
        // with the accessible description "separator".
        if (!(popUp->model()->flags(index) & Qt::ItemIsEnabled) ||
            popUp->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
            continue;
        const QString text = popUp->itemText(i);
        if (text.isEmpty())
            continue;
        const int iconRoom = popUp->itemIcon(i).isNull() ? 0 : popUp->iconSize().width() + 4;
        const int needed = widthOf(popUp->font(), text) + iconRoom;
        if (needed > room.width())
            problems.append(cut(popUp, text, needed, room.width()));
    }
}

// Asks the style for the label rectangle of each shown section of a horizontal header, so that the
// space for a sort arrow is already taken off. Vertical headers are not measured.
void checkHeader(QHeaderView *header, QStringList &problems)
{
    if (!header->isVisible() || header->orientation() != Qt::Horizontal || !header->model())
        return;
    QStyle *style = header->style();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Sections can be moved by the user, so the position on screen must be turned into the
        // model's column before asking for size or text.
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical) || header->sectionSize(logical) == 0)
            continue;
        const QString text = header->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        QFont font = header->font();
        const QVariant sectionFont = header->model()->headerData(logical, Qt::Horizontal, Qt::FontRole);
        // The model's font may set only some attributes, such as bold; resolve() fills the others
        // from the header's font.
        if (sectionFont.canConvert<QFont>())
            font = qvariant_cast<QFont>(sectionFont).resolve(font);
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(header->sectionViewportPosition(logical), 0, header->sectionSize(logical),
                            header->height());
        option.section = logical;
        option.text = text;
        option.orientation = Qt::Horizontal;
        // Only the sorted section carries an arrow, and its label room is smaller for it. Qt pairs
        // ascending order with SortDown, so this pairing must stay.
        option.sortIndicator =
            header->isSortIndicatorShown() && header->sortIndicatorSection() == logical
                ? (header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                      : QStyleOptionHeader::SortUp)
                : QStyleOptionHeader::None;
        const QRect room = style->subElementRect(QStyle::SE_HeaderLabel, &option, header);
        const int needed = widthOf(font, text);
        if (needed > room.width())
            problems.append(cut(header, text, needed, room.width()));
    }
}

// Measures the items that at least partly lie in the viewport as it is now scrolled; the view is
// not scrolled or expanded. Header views are item views too, but checkHeader() handles them.
void checkItems(QAbstractItemView *view, QStringList &problems)
{
    QAbstractItemModel *model = view->model();
    if (!model || qobject_cast<QHeaderView *>(view))
        return;
    QStyle *style = view->style();
    // Qt's common style insets item text by this margin on both sides inside the text rectangle,
    // which is why it is added twice below. With a metric of 2 the margin is 3, and a 50 px text
    // needs 56 px.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect shown = view->viewport()->rect();
    // A std::function, because the lambda calls itself and so needs a name with a declared type.
    std::function<void(const QModelIndex &)> visit = [&](const QModelIndex &parent) {
        // At most 500 rows per parent are looked at, which bounds the time spent on large models.
        const int rows = qMin(model->rowCount(parent), 500);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QRect rect = view->visualRect(index);
                // An item outside the viewport is not measured, but its children are still
                // visited: a parent scrolled off the top may have children in view. Children of a
                // collapsed item have an empty rectangle and drop out here as well.
                if (rect.isEmpty() || !rect.intersects(shown)) {
                    if (column == 0 && model->hasChildren(index))
                        visit(index);
                    continue;
                }
                if (column == 0 && model->hasChildren(index))
                    visit(index);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                QStyleOptionViewItem option;
                option.initFrom(view);
                option.rect = rect;
                option.text = text;
                option.font = view->font();
                if (const QVariant font = index.data(Qt::FontRole); font.canConvert<QFont>())
                    option.font = qvariant_cast<QFont>(font).resolve(view->font());
                option.features = QStyleOptionViewItem::HasDisplay;
                // Icon and check box take their share of the row before the text, so both must be
                // declared in the option or the room would come out too wide.
                option.decorationSize = view->iconSize().isValid()
                                            ? view->iconSize()
                                            : QSize(style->pixelMetric(QStyle::PM_SmallIconSize),
                                                    style->pixelMetric(QStyle::PM_SmallIconSize));
                const QVariant decoration = index.data(Qt::DecorationRole);
                if (decoration.isValid() && !decoration.isNull())
                    option.features |= QStyleOptionViewItem::HasDecoration;
                if (index.data(Qt::CheckStateRole).isValid())
                    option.features |= QStyleOptionViewItem::HasCheckIndicator;
                option.index = index;
                const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
                const int needed = widthOf(option.font, text) + 2 * margin;
                if (needed > room.width())
                    problems.append(cut(view, text, needed, room.width()));
            }
    };
    visit(view->rootIndex());
}

} // namespace

// Reads all the tables from disk once, so one object can serve many windows.
ReadableTexts::ReadableTexts(const QString &languageFolder)
    : mFrench(languageFolder == QLatin1String("French")),
      mFrenchTexts(textsOfLanguage(QStringLiteral("French"))), mRunningTexts(textsOfLanguage(languageFolder))
{
}

// Adds to what earlier calls allowed. A text is matched whole, apart from outer spaces, and none
// of its other forms are covered.
void ReadableTexts::allow(const QStringList &userTexts)
{
    for (const QString &text : userTexts)
        mUserTexts.insert(text.trimmed());
}

// A text is foreign when one of its forms is in the French tables but not in those of the running
// language. "Annuler:" is caught through "Annuler", while a word spelled alike in both, such as
// "Options", passes. A text put together at run time matches only if the whole of it equals a
// table text.
bool ReadableTexts::isForeign(const QString &text) const
{
    if (mFrench || mUserTexts.contains(text.trimmed()))
        return false;
    for (const QString &form : formsOf(withoutMnemonic(text)))
        if (hasLetters(form) && mFrenchTexts.contains(form) && !mRunningTexts.contains(form))
            return true;
    return false;
}

void ReadableTexts::checkForeign(QWidget *widget, const QString &text, QStringList &problems) const
{
    if (isForeign(text))
        problems.append(QStringLiteral("%1 \"%2\" is French").arg(nameOf(widget), text));
}

// Returns an empty list when nothing was found, and also when the root is not visible, so the
// window must be shown first. Tabs are switched during the walk and put back afterwards.
QStringList ReadableTexts::problemsIn(QWidget *root) const
{
    QStringList problems;
    walk(root, problems);
    problems.removeDuplicates();
    return problems;
}

// Goes depth first through visible widgets. A tab widget is treated apart, since the pages behind
// the current one are hidden and would be skipped.
void ReadableTexts::walk(QWidget *widget, QStringList &problems) const
{
    if (!widget->isVisible())
        return;
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        // Each page as a person brings it forward.
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            checkForeign(tabs, tabs->tabText(i), problems);
            // The label of a disabled tab is still read, but its page can't be reached by a person
            // and is left out.
            if (!tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            // Runs the event loop briefly so that the new page is laid out before its sizes are
            // measured.
            QTest::qWait(10);
            walk(tabs->widget(i), problems);
        }
        tabs->setCurrentIndex(current);
        QTest::qWait(10);
        // Going on to the children would walk the current page a second time.
        return;
    }
    checkWidget(widget, problems);
    // Headers and viewports inside views are reached this way. Child windows such as dialogs are
    // left out and need their own call with them as root.
    for (QObject *child : widget->children())
        if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
            walk(childWidget, problems);
}

// Pairs the fit check with the language check for each kind of widget. Window title, tool tip,
// group box title and menu actions are checked for language only.
void ReadableTexts::checkWidget(QWidget *widget, QStringList &problems) const
{
    if (widget->isWindow())
        checkForeign(widget, widget->windowTitle(), problems);
    checkForeign(widget, widget->toolTip(), problems);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        checkLabel(label, problems);
        // Markup is removed first so that the words shown are compared, not the tags around them.
        checkForeign(widget,
                     Qt::mightBeRichText(label->text())
                         ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                         : label->text(),
                     problems);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        checkButton(button, problems);
        checkForeign(widget, button->text(), problems);
        QMenu *menu = nullptr;
        if (auto *push = qobject_cast<QPushButton *>(button))
            menu = push->menu();
        else if (auto *tool = qobject_cast<QToolButton *>(button))
            menu = tool->menu();
        if (menu)
            for (QAction *action : menu->actions())
                checkForeign(widget, action->text(), problems);
    } else if (auto *popUp = qobject_cast<QComboBox *>(widget)) {
        checkComboBox(popUp, problems);
        for (int i = 0; i < popUp->count(); ++i)
            checkForeign(widget, popUp->itemText(i), problems);
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        checkForeign(widget, group->title(), problems);
    } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
        // This branch must come before the one for item views, because QHeaderView derives from
        // QAbstractItemView. The language check covers hidden sections and vertical headers too.
        checkHeader(header, problems);
        if (header->model())
            for (int i = 0; i < header->count(); ++i)
                checkForeign(widget, header->model()->headerData(i, header->orientation()).toString(),
                             problems);
    } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        checkItems(view, problems);
        // Reads top-level rows whether or not they are scrolled into view, unlike checkItems(),
        // but doesn't go down into child items.
        if (QAbstractItemModel *model = view->model())
            for (int row = 0; row < qMin(model->rowCount(view->rootIndex()), 500); ++row)
                for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
                    checkForeign(widget, model->index(row, column, view->rootIndex()).data().toString(),
                                 problems);
    }
}

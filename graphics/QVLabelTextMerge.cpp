// Merging a row of the list and a page into a text: every column token
// becomes the row's value of its column, formatted as the list shows it,
// and every function token the value of its function, each in the token's
// own font and colour when it has them. The label and sheet viewers merge
// copies of the designs' texts; the designs keep their tokens.
#include "graphics/QVLabelText.h"

#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTextLayout.h"
#include "graphics/QVPicture.h"
#include "model/QVColumn.h"
#include "model/QVColumnPattern.h"
#include "model/QVDesign.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVNumberFormatter.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVFontAdditions.h"

#include <QHash>

#include <algorithm>
#include <cmath>

QString QVLabelText::columnTokenValue(QVList *list, const QString &identifier, qint32 row)
{
    if (!list)
        return {};
    const QVColumnPtr column = list->columnWithIdentifier(identifier);
    if (!column || row < 0 || quint32(row) >= column->nombre())
        return {};
    // The formatter the list shows the column with.
    QVFormatterPtr formatter;
    if (const QVColumnPatternPtr pattern = list->columnPatternWithIdentifier(identifier))
        formatter = pattern->formatter();
    if (!formatter && column->columnPattern())
        formatter = column->columnPattern()->formatter();
    if (!formatter)
        formatter = QVColumn::defaultFormatterForType(column->type());
    if (column->type() == QVColumn::Number) {
        const auto *number = dynamic_cast<const QVNumberFormatter *>(formatter.get());
        const quint32 kind = number ? number->type() : 0;
        if (kind & QVNumberFormatter::CheckBox) {
            if (column->objectValueAtLocation(quint32(row)).toDouble() != 1.0)
                return QStringLiteral(" ");
            return QVBundle::mainBundle().localizedStringForKeyValueTable(
                QStringLiteral("QVTableCheckCell_Check_Value_1"), QStringLiteral("#"),
                QStringLiteral("Unlocalizable"));
        }
        if (kind & QVNumberFormatter::Score) {
            const double value = column->objectValueAtLocation(quint32(row)).toDouble();
            // Scores run from 1 to 5 stars; anything else shows a space.
            if (!std::isfinite(value) || value < 1 || value >= 6)
                return QStringLiteral(" ");
            return QString(int(value), QLatin1Char('*'));
        }
    }
    return column->stringValueAtLocationFormatter(quint32(row), formatter.get());
}

void QVLabelText::adjustTextStorage(QVList *list, qint32 row, qint32 pageCount, qint32 pageIndex)
{
    adjustTextStorage(list, row, pageCount, pageIndex, mGraphicView ? mGraphicView->mergeContext() : nullptr);
}

void QVLabelText::adjustTextStorage(QVList *list, qint32 row, qint32 pageCount, qint32 pageIndex,
                                    QVMergeContext *document)
{
    if (mContents.string.isEmpty())
        return;
    QVLabelTextFunctions &functions = QVLabelTextFunctions::sharedManager();
    // One pass: the runs that are not tokens are kept as they are.
    QVAttributedString merged;
    merged.textStorage = mContents.textStorage;
    merged.runs.reserve(mContents.runs.size());
    int position = 0;
    bool changed = false;
    for (const QVAttributedRun &run : std::as_const(mContents.runs)) {
        const QString piece = mContents.string.mid(position, run.length);
        position += run.length;
        const auto token = run.hasAttachment
                               ? std::dynamic_pointer_cast<QVLabelTextTokenCell>(run.attachment.cell)
                               : nullptr;
        if (!token) {
            merged.string += piece;
            merged.runs.append(run);
            continue;
        }
        changed = true;
        QString value;
        if (const auto *column = dynamic_cast<const QVLabelTextAttachmentCell *>(token.get()))
            value = columnTokenValue(list, column->columnIdentifier(), row);
        else if (const auto *function = dynamic_cast<const QVLabelTextFunctionAttachmentCell *>(token.get()))
            value = functions.stringValueForCodeInDocument(function->functionCode(), document, pageCount,
                                                           pageIndex);
        // Each character of the run is a token of its own cell.
        QString values;
        for (qsizetype i = 0; i < piece.size(); ++i)
            values += value;
        if (values.isEmpty())
            continue;
        QVAttributedRun attributes = run;
        attributes.hasAttachment = false;
        attributes.attachment = {};
        if (const std::optional<QFont> font = token->textFont()) {
            attributes.hasFont = true;
            attributes.font = QVFontAdditions::qvFontValueFromFont(*font);
        }
        if (token->textColor().isValid()) {
            attributes.hasColor = true;
            attributes.color = QVPicture::valueFromColor(token->textColor());
        }
        attributes.length = int(values.size());
        merged.string += values;
        merged.runs.append(attributes);
    }
    if (changed)
        mContents = std::move(merged);
}

void QVLabelText::fitContentsToBounds(QVLabelGraphic &graphic)
{
    if (auto *group = dynamic_cast<QVLabelGroup *>(&graphic)) {
        for (const QVLabelGraphicPtr &child : group->graphics())
            if (child)
                fitContentsToBounds(*child);
        return;
    }
    auto *text = dynamic_cast<QVLabelText *>(&graphic);
    if (!text)
        return;
    const QSizeF room = text->bounds().adjusted(kTextInset, kTextInset, -kTextInset, -kTextInset).size();
    text->mContents = QVLabelTextLayout::fittedText(text->mContents, room);
}

// --- binding tokens to the columns of another list

namespace {

// The list's column a token's title names: the same one-line name, else
// the same name without regard to case or accents; the first of several.
QVColumnPtr columnOfTitle(const QVList &list, const QString &title)
{
    const QString wanted = QVStringAdditions::qvFlattenedColumnName(title);
    if (wanted.isEmpty())
        return nullptr;
    QVColumnPtr folded;
    for (const QVColumnPtr &column : list.columns()) {
        const QString name = QVStringAdditions::qvFlattenedColumnName(column->titre());
        if (name == wanted)
            return column;
        if (!folded && QVStringAdditions::uppr_compare_string(name, wanted) == 0)
            folded = column;
    }
    return folded;
}

// The column a field of a built-in design stands for under another of the
// names lists of the running language usually give it: the town field
// "Ville" finds a column "Localité" or "Commune". The default string table
// holds the names, groups parted by ";" and the names of a group by "|",
// the design's own title among them; the first name of the group that a
// column bears wins.
QVColumnPtr columnOfUsualName(const QVList &list, const QString &title)
{
    const QString wanted = QVStringAdditions::qvFlattenedColumnName(title);
    if (wanted.isEmpty())
        return nullptr;
    const QString groups =
        QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("Label_Field_Usual_Names"));
    for (const QString &group : groups.split(u';', Qt::SkipEmptyParts)) {
        const QStringList names = group.split(u'|', Qt::SkipEmptyParts);
        const bool member = std::any_of(names.begin(), names.end(), [&wanted](const QString &name) {
            return QVStringAdditions::uppr_compare_string(
                       QVStringAdditions::qvFlattenedColumnName(name.trimmed()), wanted) == 0;
        });
        if (!member)
            continue;
        for (const QString &name : names)
            if (const QVColumnPtr column = columnOfTitle(list, name.trimmed()))
                return column;
    }
    return nullptr;
}

// The column a field of a built-in design stands for in a list titled in
// another language than the running one. The built-in designs are the same
// designs in every language but for the titles of their fields, those of
// the language's address book: a list made from the French one keeps its
// "Ville" when it is opened in German, where the design's town field is
// "Ort". "Label_Field_Titles" of each language's default string table gives
// the fields' titles in one order in every language, fields parted by ";",
// the titles a language gives one field by "|". The field is placed by its
// title in the running language first, then in the others; the column
// that bears one of its titles in the running language, then in the
// others, wins.
QVColumnPtr columnOfFieldInAnyLanguage(const QVList &list, const QString &title)
{
    const QString wanted = QVStringAdditions::qvFlattenedColumnName(title);
    if (wanted.isEmpty())
        return nullptr;
    const QVBundle &bundle = QVBundle::mainBundle();
    QStringList languages{bundle.languageFolder()};
    for (const QString &language : QVBundle::languageFolders())
        if (!languages.contains(language))
            languages.append(language);
    QList<QStringList> fieldsOf;
    for (const QString &language : std::as_const(languages))
        fieldsOf.append(
            bundle
                .stringForKeyInLanguage(QStringLiteral("Label_Field_Titles"), QString(), QString(), language)
                .split(u';'));
    const auto titlesOf = [](const QString &field) {
        QStringList titles;
        for (const QString &each : field.split(u'|', Qt::SkipEmptyParts))
            titles.append(each.trimmed());
        return titles;
    };
    qsizetype place = -1;
    for (const QStringList &fields : std::as_const(fieldsOf)) {
        for (qsizetype k = 0; k < fields.size() && place < 0; ++k)
            for (const QString &each : titlesOf(fields[k]))
                if (QVStringAdditions::uppr_compare_string(QVStringAdditions::qvFlattenedColumnName(each),
                                                           wanted) == 0)
                    place = k;
        if (place >= 0)
            break;
    }
    if (place < 0)
        return nullptr;
    for (const QStringList &fields : std::as_const(fieldsOf))
        if (place < fields.size())
            for (const QString &each : titlesOf(fields[place]))
                if (QVColumnPtr column = columnOfTitle(list, each))
                    return column;
    return nullptr;
}

// The column of the state (province, county) under the names lists of the
// running language usually give it ("Label_Field_State_Names" of the
// default string table, parted by "|").
QVColumnPtr stateColumnOfList(const QVList &list)
{
    const QString names =
        QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("Label_Field_State_Names"));
    for (const QString &name : names.split(u'|', Qt::SkipEmptyParts))
        if (QVColumnPtr column = columnOfTitle(list, name.trimmed()))
            return column;
    return nullptr;
}

// A built-in address design writes the town and the postcode on one line;
// where the list has a state column, that line becomes the one the running
// language writes with a state ("Label_Field_Town_Line_With_State": the
// design's own field titles and the first state name, as "[Town], [State]
// [Postcode]"), so that a US list prints "Cambridge, MA 02139". `madeFor`
// holds the title each built-in field was made for; only a line of such
// fields, all now naming a column, is rewritten, and only once.
bool placeStateField(QVAttributedString &contents, const QVList &list,
                     const QHash<const QVLabelTextAttachmentCell *, QString> &madeFor)
{
    if (madeFor.isEmpty())
        return false;
    const QVColumnPtr state = stateColumnOfList(list);
    if (!state)
        return false;
    const QString pattern = QVBundle::mainBundle().localizedStringForKeyValueTable(
        QStringLiteral("Label_Field_Town_Line_With_State"));
    const QString stateTitle = QVBundle::mainBundle()
                                   .localizedStringForKeyValueTable(QStringLiteral("Label_Field_State_Names"))
                                   .section(u'|', 0, 0)
                                   .trimmed();
    // The pattern's pieces: plain texts and field titles.
    struct Piece
    {
        QString text;
        bool field = false;
    };
    QList<Piece> pieces;
    QStringList fieldTitles;
    for (qsizetype at = 0; at < pattern.size();) {
        const qsizetype open = pattern.indexOf(u'[', at);
        const qsizetype close = open < 0 ? -1 : pattern.indexOf(u']', open);
        if (close < 0) {
            pieces.append({pattern.mid(at), false});
            break;
        }
        if (open > at)
            pieces.append({pattern.mid(at, open - at), false});
        pieces.append({pattern.mid(open + 1, close - open - 1), true});
        if (pieces.back().text != stateTitle)
            fieldTitles.append(pieces.back().text);
        at = close + 1;
    }
    const auto states = std::count_if(pieces.begin(), pieces.end(), [&stateTitle](const Piece &piece) {
        return piece.field && piece.text == stateTitle;
    });
    if (stateTitle.isEmpty() || fieldTitles.isEmpty() || states != 1)
        return false;
    // Nothing to do when a field already names the state's column.
    for (const QVAttributedRun &run : contents.runs) {
        const auto token = run.hasAttachment
                               ? std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell)
                               : nullptr;
        if (token && token->columnIdentifier() == state->identifier())
            return false;
    }
    // Where each run starts in the string.
    QList<int> starts;
    int position = 0;
    for (const QVAttributedRun &run : std::as_const(contents.runs)) {
        starts.append(position);
        position += run.length;
    }
    const auto textOfRun = [&](qsizetype k) {
        return contents.string.mid(starts[k], contents.runs[k].length);
    };
    // Lines of whole runs: a run that holds a break ends the line before it.
    qsizetype first = 0;
    while (first < contents.runs.size()) {
        qsizetype last = first;
        while (last < contents.runs.size()) {
            const QString text = textOfRun(last);
            if (text.contains(u'\n') || text.contains(QChar(0x2028)))
                break;
            ++last;
        }
        // Runs first..last-1 lie on one line. Only fields and the spaces and
        // marks between them: a line with words of its own is left.
        QHash<QString, qsizetype> fieldRuns;
        bool onlyFields = last > first;
        for (qsizetype k = first; k < last && onlyFields; ++k) {
            const QVAttributedRun &run = contents.runs[k];
            const auto token = run.hasAttachment
                                   ? std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell)
                                   : nullptr;
            if (!token) {
                const QString text = textOfRun(k);
                onlyFields =
                    std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
                continue;
            }
            const auto found = madeFor.find(token.get());
            if (found == madeFor.end() || token->columnIdentifier().isEmpty() ||
                !list.columnWithIdentifier(token->columnIdentifier()) || run.length != 1)
                onlyFields = false;
            else
                fieldRuns.insert(found.value(), k);
        }
        const bool matches = onlyFields && fieldRuns.size() == fieldTitles.size() &&
                             std::all_of(fieldTitles.begin(), fieldTitles.end(),
                                         [&](const QString &title) { return fieldRuns.contains(title); });
        if (!matches) {
            first = last + 1;
            continue;
        }
        const QVAttributedRun &model = contents.runs[fieldRuns.value(fieldTitles.first())];
        const auto modelToken = std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(model.attachment.cell);
        QString string;
        QList<QVAttributedRun> runs;
        for (const Piece &piece : pieces) {
            if (!piece.field) {
                QVAttributedRun run = model;
                run.hasAttachment = false;
                run.attachment = {};
                run.length = int(piece.text.size());
                string += piece.text;
                runs.append(run);
                continue;
            }
            if (piece.text != stateTitle) {
                runs.append(contents.runs[fieldRuns.value(piece.text)]);
                string += QChar(QChar::ObjectReplacementCharacter);
                continue;
            }
            auto token = std::make_shared<QVLabelTextAttachmentCell>();
            token->setColumnIdentifier(state->identifier());
            token->setTitle(QVStringAdditions::qvFlattenedColumnName(state->titre()));
            if (const std::optional<QFont> font = modelToken->textFont())
                token->setTextFont(*font);
            if (modelToken->textColor().isValid())
                token->setTextColor(modelToken->textColor());
            QVAttributedRun run = model;
            run.attachment = {};
            run.attachment.cell = token;
            run.length = 1;
            string += QChar(QChar::ObjectReplacementCharacter);
            runs.append(run);
        }
        const int start = starts[first];
        const int end = last < starts.size() ? starts[last] : position;
        contents.string.replace(start, end - start, string);
        contents.runs.remove(first, last - first);
        for (qsizetype k = 0; k < runs.size(); ++k)
            contents.runs.insert(first + k, runs[k]);
        return true;
    }
    return false;
}

bool bindTextTokens(QVAttributedString &contents, const QVList &list, QVLabelText::TokenBinding binding)
{
    bool changed = false;
    // The titles the built-in design's fields were made for.
    QHash<const QVLabelTextAttachmentCell *, QString> madeFor;
    for (const QVAttributedRun &run : std::as_const(contents.runs)) {
        const auto token = run.hasAttachment
                               ? std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell)
                               : nullptr;
        if (token && token->columnIdentifier().isEmpty())
            madeFor.insert(token.get(), token->fieldTitle().isEmpty() ? token->title() : token->fieldTitle());
    }
    for (QVAttributedRun &run : contents.runs) {
        if (!run.hasAttachment)
            continue;
        const auto token = std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell);
        if (!token)
            continue;
        // The title a field looks its column up by: the one it was made for
        // while it shows as unknown.
        const bool unbound = token->columnIdentifier().isEmpty();
        const QString wanted =
            unbound && !token->fieldTitle().isEmpty() ? token->fieldTitle() : token->title();
        if (binding == QVLabelText::TokenBinding::Unbound) {
            // Only tokens that name no column yet, and only to a column of
            // their title or of a usual name of it: the others wait for the
            // user or for that column.
            if (!unbound)
                continue;
            QVColumnPtr column = columnOfTitle(list, wanted);
            if (!column)
                column = columnOfUsualName(list, wanted);
            if (!column)
                column = columnOfFieldInAnyLanguage(list, wanted);
            if (column) {
                token->setColumnIdentifier(column->identifier());
                token->setTitle(QVStringAdditions::qvFlattenedColumnName(column->titre()));
                token->setFieldTitle(QString());
                changed = true;
            }
            continue;
        }
        const QVColumnPtr own = list.columnWithIdentifier(token->columnIdentifier());
        QVColumnPtr column = own && columnOfTitle(list, token->title()) == own ? own : nullptr;
        if (!column && !wanted.isEmpty())
            column = columnOfTitle(list, wanted);
        // A built-in design's field (it names no column yet) also takes the
        // column of a usual name of its title, or of its title in another
        // language.
        if (!column && unbound)
            column = columnOfUsualName(list, wanted);
        if (!column && unbound)
            column = columnOfFieldInAnyLanguage(list, wanted);
        const QString identifier = column ? column->identifier() : QString();
        const QString title = column ? QVStringAdditions::qvFlattenedColumnName(column->titre())
                                     : QVLabelTextAttachmentCell::unknownColumnTitle();
        // A field that finds no column remembers what it was made for.
        QString fieldTitle;
        if (!column && wanted != QVLabelTextAttachmentCell::unknownColumnTitle())
            fieldTitle = wanted;
        else if (!column)
            fieldTitle = token->fieldTitle();
        if (identifier == token->columnIdentifier() && title == token->title() &&
            fieldTitle == token->fieldTitle())
            continue;
        token->setColumnIdentifier(identifier);
        token->setTitle(title);
        token->setFieldTitle(fieldTitle);
        changed = true;
    }
    return placeStateField(contents, list, madeFor) || changed;
}

} // namespace

bool QVLabelText::bindColumnTokensByTitle(const QList<QVLabelGraphicPtr> &graphics, const QVList &list,
                                          TokenBinding binding)
{
    bool changed = false;
    for (const QVLabelGraphicPtr &graphic : graphics) {
        if (auto *text = dynamic_cast<QVLabelText *>(graphic.get()))
            changed = bindTextTokens(text->mContents, list, binding) || changed;
        else if (auto *group = dynamic_cast<QVLabelGroup *>(graphic.get()))
            changed = bindColumnTokensByTitle(group->graphics(), list, binding) || changed;
    }
    return changed;
}

bool QVLabelText::bindColumnTokensByTitle(const QVDesign &design, const QVList &list, TokenBinding binding)
{
    QList<QVLabelGraphicPtr> graphics;
    for (const QVCodingPtr &each : design.designGraphics().value_or(QVDesign::Graphics()))
        if (auto graphic = std::dynamic_pointer_cast<QVLabelGraphic>(each))
            graphics.append(graphic);
    return bindColumnTokensByTitle(graphics, list, binding);
}

namespace {

void gatherColumnFields(const QList<QVLabelGraphicPtr> &graphics, const QVList &list,
                        QVLabelText::ColumnFields &fields)
{
    for (const QVLabelGraphicPtr &graphic : graphics) {
        if (auto *group = dynamic_cast<QVLabelGroup *>(graphic.get())) {
            gatherColumnFields(group->graphics(), list, fields);
            continue;
        }
        const auto *text = dynamic_cast<QVLabelText *>(graphic.get());
        if (!text)
            continue;
        for (const QVAttributedRun &run : text->contents().runs) {
            const auto token = run.hasAttachment
                                   ? std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell)
                                   : nullptr;
            if (!token)
                continue;
            const bool named =
                !token->columnIdentifier().isEmpty() && list.columnWithIdentifier(token->columnIdentifier());
            if (named)
                fields.anyNamesAColumn = true;
            if (!token->title().isEmpty() && !fields.titles.contains(token->title()))
                fields.titles.append(token->title());
            const QString field =
                !named && !token->fieldTitle().isEmpty() ? token->fieldTitle() : token->title();
            if (!named && !field.isEmpty() && !fields.unmatched.contains(field))
                fields.unmatched.append(field);
        }
    }
}

} // namespace

QVLabelText::ColumnFields QVLabelText::columnFieldsOf(const QVDesign &design, const QVList &list)
{
    QList<QVLabelGraphicPtr> graphics;
    for (const QVCodingPtr &each : design.designGraphics().value_or(QVDesign::Graphics()))
        if (auto graphic = std::dynamic_pointer_cast<QVLabelGraphic>(each))
            graphics.append(graphic);
    ColumnFields fields;
    gatherColumnFields(graphics, list, fields);
    return fields;
}

bool QVLabelText::pointFieldsAtColumns(const QList<QVLabelGraphicPtr> &graphics, const QVList &list,
                                       const QHash<QString, QString> &columnOfTitle)
{
    bool changed = false;
    for (const QVLabelGraphicPtr &graphic : graphics) {
        if (auto *group = dynamic_cast<QVLabelGroup *>(graphic.get())) {
            changed = pointFieldsAtColumns(group->graphics(), list, columnOfTitle) || changed;
            continue;
        }
        auto *text = dynamic_cast<QVLabelText *>(graphic.get());
        if (!text)
            continue;
        for (const QVAttributedRun &run : text->mContents.runs) {
            const auto token = run.hasAttachment
                                   ? std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell)
                                   : nullptr;
            if (!token || (!token->columnIdentifier().isEmpty() &&
                           list.columnWithIdentifier(token->columnIdentifier())))
                continue;
            const QString field = token->fieldTitle().isEmpty() ? token->title() : token->fieldTitle();
            const QVColumnPtr column = list.columnWithIdentifier(columnOfTitle.value(field));
            if (!column)
                continue;
            token->setColumnIdentifier(column->identifier());
            token->setTitle(QVStringAdditions::qvFlattenedColumnName(column->titre()));
            token->setFieldTitle(QString());
            changed = true;
        }
    }
    return changed;
}

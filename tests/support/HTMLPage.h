#pragma once
// Reading an exported HTML page as a browser would resolve it: the
// declarations of each rule of its style sheet, and the cells of its rows
// with their class and text.

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace HTMLPage {

using Rules = QMap<QString, QMap<QString, QString>>;

// Selector to property to value, from a style sheet or a page holding one.
inline Rules rulesOf(const QString &text)
{
    QString sheet = text;
    if (sheet.contains(QLatin1String("<style")))
        sheet = sheet.section(QStringLiteral("<style type=\"text/css\">"), 1).section(QStringLiteral("</style>"), 0, 0);
    Rules rules;
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^}]*)\\}"));
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        for (const QString &declaration : match.captured(2).split(u';', Qt::SkipEmptyParts))
            if (declaration.contains(u':'))
                rules[match.captured(1).trimmed()][declaration.section(u':', 0, 0).trimmed()] =
                    declaration.section(u':', 1).trimmed();
    }
    return rules;
}

struct Cell
{
    int cls = 0; // the number of its td and p classes (equal)
    QString text;
};
using Row = QList<Cell>;

// The rows of the page's table, in order.
inline QList<Row> rowsOf(const QString &page)
{
    QList<Row> rows;
    static const QRegularExpression rowPattern(QStringLiteral("<tr>(.*?)</tr>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellPattern(
        QStringLiteral("<td class=\"td(\\d+)\"><p class=\"p(\\d+)\">(.*?)</p></td>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto r = rowPattern.globalMatch(page); r.hasNext();) {
        Row row;
        const QString inside = r.next().captured(1);
        for (auto c = cellPattern.globalMatch(inside); c.hasNext();) {
            const QRegularExpressionMatch cell = c.next();
            row.append({cell.captured(1) == cell.captured(2) ? cell.captured(1).toInt() : -1, cell.captured(3)});
        }
        rows.append(row);
    }
    return rows;
}

} // namespace HTMLPage

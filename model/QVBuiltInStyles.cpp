/*
 * Fills the program-wide store of built-in styles from a bundled archive. sharedManager() makes
 * the store on first use and calls load(), which reads the resource's bytes, has
 * stylesFromArchive() turn them into styles and then orders them for the running language. A
 * resource that is missing or cannot be opened leaves the bytes empty, and the store then has no
 * styles.
 */
#include "model/QVBuiltInStyles.h"

#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVKeyedUnarchiver.h"

#include <QFile>

#include <algorithm>

QVBuiltInStyles &QVBuiltInStyles::sharedManager()
{
    static QVBuiltInStyles *store = [] {
        auto *made = new QVBuiltInStyles;
        made->load();
        return made;
    }();
    return *store;
}

QVStyleArray QVBuiltInStyles::stylesFromArchive(const QByteArray &data, bool *readable, QStringList *refusedNames)
{
    QVStyleArray styles;
    bool read = true;
    for (const QVariant &item : QVKeyedUnarchiver::storeMembersWithData(data, QStringLiteral("QVStyle"), &read,
                                                                        refusedNames, QVStyle::kNameKey)) {
        QVStylePtr style = qvObjectFromVariant<QVStyle>(item);
        if (!style) {
            // Not a file of styles.
            read = false;
            // Styles read before this member are dropped too, so a caller that passes no
            // `readable` never takes a partial list.
            styles.clear();
            break;
        }
        styles.push_back(style);
    }
    if (readable)
        *readable = read;
    return styles;
}

void QVBuiltInStyles::load()
{
    const QString path =
        QVBundle::mainBundle().pathForResourceOfType(QString(kResourceName), QString(kResourceType));
    QByteArray data;
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
    }
    mStyles = stylesFromArchive(data);
    // The sort is stable: styles whose translated names compare equal stay in archive order.
    if (QVBundle::mainBundle().language() != QVBundle::French)
        std::stable_sort(mStyles.begin(), mStyles.end(), [](const QVStylePtr &a, const QVStylePtr &b) {
            return a->compareWithLocalizedName(*b) < 0;
        });
}

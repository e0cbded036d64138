#include "model/QVBuiltInStyles.h"

#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"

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

QVStyleArray QVBuiltInStyles::stylesFromArchive(const QByteArray &data)
{
    QVStyleArray styles;
    if (data.isEmpty())
        return styles;
    const QVariant root = QVKeyedUnarchiver::unarchiveObjectWithData(
        data, {QStringLiteral("NSArray"), QStringLiteral("QVStyle")});
    for (const QVariant &item : root.toList())
        if (QVStylePtr style = qvObjectFromVariant<QVStyle>(item))
            styles.push_back(style);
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
    if (QVBundle::mainBundle().language() != QVBundle::French)
        std::stable_sort(mStyles.begin(), mStyles.end(), [](const QVStylePtr &a, const QVStylePtr &b) {
            return a->compareWithLocalizedName(*b) < 0;
        });
}

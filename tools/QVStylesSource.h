#pragma once
// The readable source of the built-in styles (tools/styles.json) and its
// conversion to the styles the program reads, shared by tools/make_styles
// and the test that checks the committed resource against the source.
//
// Source: {"styles": [{"name", "id", "attributes": {short name: value}}]}.
// A short name is an attribute key without its "kQVListPatternAttribute"
// or "gQVListPatternAttribute" prefix ("BackgroundColor",
// "ColumnHeaderRelief", "ColumnAlternativeContentBackground_1"). Values
// follow the key's kind: true/false, numbers, "#RRGGBB" or "#RRGGBBAA"
// colours, {"name", "size"} fonts, strings. Anything else is an error, so
// that a typing slip in the source never ships silently.

#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "model/QVStyleStore.h"
#include "platform/QVKeyedArchiver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace QVStylesSource {

// The full key of a short name, or empty when the vocabulary has none.
inline QString keyForShortName(const QString &shortName)
{
    for (const char *prefix : {"kQVListPatternAttribute", "gQVListPatternAttribute"}) {
        const QString key = QLatin1StringView(prefix) + shortName;
        if (QVStyleAttributes::kindOfKey(key) != QVStyleAttributes::Kind::Unknown)
            return key;
    }
    return QString();
}

inline std::optional<QVColorValue> colorFromText(const QString &text)
{
    if (!text.startsWith(u'#') || (text.size() != 7 && text.size() != 9))
        return std::nullopt;
    bool ok = false;
    const uint value = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    const bool alpha = text.size() == 9;
    const uint rgb = alpha ? value >> 8 : value;
    return QVColorValue::rgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                             alpha ? (value & 0xFF) / 255.0 : 1.0);
}

inline QVariant attributeValue(QVStyleAttributes::Kind kind, const QJsonValue &json)
{
    using Kind = QVStyleAttributes::Kind;
    switch (kind) {
    case Kind::Bool:
        return json.isBool() ? QVariant(json.toBool()) : QVariant();
    case Kind::Integer:
        return json.isDouble() && json.toDouble() == double(qint64(json.toDouble()))
                   ? QVariant(qint64(json.toDouble()))
                   : QVariant();
    case Kind::Float:
        return json.isDouble() ? QVariant(json.toDouble()) : QVariant();
    case Kind::Color:
        if (const auto color = colorFromText(json.toString()))
            return QVariant::fromValue(*color);
        return QVariant();
    case Kind::Font: {
        const QJsonObject font = json.toObject();
        if (!font.value(QLatin1StringView("name")).isString() ||
            !font.value(QLatin1StringView("size")).isDouble())
            return QVariant();
        return QVariant::fromValue(QVFontValue{font.value(QLatin1StringView("name")).toString(),
                                               font.value(QLatin1StringView("size")).toDouble(), 0});
    }
    case Kind::String:
        return json.isString() ? QVariant(json.toString()) : QVariant();
    case Kind::Image:
    case Kind::Unknown:
        break;
    }
    return QVariant();
}

// The styles of the source, each marked as a built-in; nothing and an
// error message when the source has a fault.
inline QVStyleArray stylesFromSource(const QByteArray &source, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return QVStyleArray();
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(source, &parseError);
    if (document.isNull())
        return fail(QStringLiteral("not JSON: %1").arg(parseError.errorString()));
    QVStyleArray styles;
    for (const QJsonValue &item : document.object().value(QLatin1StringView("styles")).toArray()) {
        const QJsonObject object = item.toObject();
        auto style = std::make_shared<QVStyle>();
        style->setStyleName(object.value(QLatin1StringView("name")).toString());
        style->setStyleID(object.value(QLatin1StringView("id")).toString());
        if (style->styleName().isEmpty() || style->styleID().isEmpty())
            return fail(QStringLiteral("a style without a name or an identifier"));
        style->setStyleWorkingFlags(QVStyle::kOriginBuiltIn);
        const QJsonObject attributes = object.value(QLatin1StringView("attributes")).toObject();
        for (auto it = attributes.begin(); it != attributes.end(); ++it) {
            const QString key = keyForShortName(it.key());
            if (key.isEmpty())
                return fail(QStringLiteral("%1: unknown attribute %2").arg(style->styleName(), it.key()));
            const QVariant value = attributeValue(QVStyleAttributes::kindOfKey(key), it.value());
            if (!value.isValid())
                return fail(QStringLiteral("%1: bad value for %2").arg(style->styleName(), it.key()));
            style->setStyleAttribute(key, value);
        }
        if (QVStyleStore::styleWithName(styles, style->styleName()))
            return fail(QStringLiteral("%1: two styles of that name").arg(style->styleName()));
        QVStyleStore::addStyleTo(styles, style);
    }
    if (styles.empty())
        return fail(QStringLiteral("no styles"));
    return styles;
}

// The resource: a keyed archive whose root object is the array of styles.
inline QByteArray archiveOfStyles(const QVStyleArray &styles)
{
    QVariantList root;
    for (const QVStylePtr &style : styles)
        root.append(qvVariantFromObject(style));
    return QVKeyedArchiver::archivedDataWithRootObject(QVariant(root));
}

} // namespace QVStylesSource

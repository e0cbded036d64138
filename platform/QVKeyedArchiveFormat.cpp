/*
 * Builds the table that tells what a Foundation class name stands for and which classes it
 * descends from. It is made on the first call and then shared by reference, so it must stay
 * constant. Arrays, dictionaries and sets map to one kind whether mutable or not, whereas strings
 * and data have a separate mutable kind.
 */
#include "platform/QVKeyedArchiveFormat.h"

namespace QVKeyedArchiveFormat {

const QHash<QString, ClassInfo> &foundationClasses()
{
    static const QHash<QString, ClassInfo> classes = [] {
        QHash<QString, ClassInfo> table;
        auto add = [&](const char *name, Kind kind, QStringList chain) {
            // Callers of add leave out the root class. NSMutableString therefore ends up with the
            // chain NSMutableString, NSString, NSObject, nearest class first.
            chain.append(QStringLiteral("NSObject"));
            table.insert(QLatin1String(name), ClassInfo{kind, QLatin1String(name), chain});
        };
        add("NSString", Kind::String, {"NSString"});
        add("NSMutableString", Kind::MutableString, {"NSMutableString", "NSString"});
        add("NSData", Kind::Data, {"NSData"});
        add("NSMutableData", Kind::MutableData, {"NSMutableData", "NSData"});
        add("NSArray", Kind::Array, {"NSArray"});
        add("NSMutableArray", Kind::Array, {"NSMutableArray", "NSArray"});
        add("NSDictionary", Kind::Dictionary, {"NSDictionary"});
        add("NSMutableDictionary", Kind::Dictionary, {"NSMutableDictionary", "NSDictionary"});
        add("NSSet", Kind::Set, {"NSSet"});
        add("NSMutableSet", Kind::Set, {"NSMutableSet", "NSSet"});
        add("NSDate", Kind::Date, {"NSDate"});
        add("NSColor", Kind::Color, {"NSColor"});
        add("NSFont", Kind::Font, {"NSFont"});
        add("NSAttributedString", Kind::AttributedString, {"NSAttributedString"});
        add("NSMutableAttributedString", Kind::AttributedString,
            {"NSMutableAttributedString", "NSAttributedString"});
        // Shares its kind with the other attributed strings, so the name and chain alone tell a
        // text storage apart.
        add("NSTextStorage", Kind::AttributedString,
            {"NSTextStorage", "NSMutableAttributedString", "NSAttributedString"});
        add("NSParagraphStyle", Kind::ParagraphStyle, {"NSParagraphStyle"});
        add("NSMutableParagraphStyle", Kind::ParagraphStyle, {"NSMutableParagraphStyle", "NSParagraphStyle"});
        add("NSTextTab", Kind::TextTab, {"NSTextTab"});
        add("NSTextAttachment", Kind::TextAttachment, {"NSTextAttachment"});
        add("NSImage", Kind::Image, {"NSImage"});
        add("NSURL", Kind::URL, {"NSURL"});
        add("NSBitmapImageRep", Kind::ImageRep, {"NSBitmapImageRep", "NSImageRep"});
        return table;
    }();
    return classes;
}

} // namespace QVKeyedArchiveFormat

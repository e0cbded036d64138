// The export sheet's options: what they make of the writers' options, and
// their two stored forms (the info dictionary, the remembered choices),
// which give back what was put in them and read damaged values as the
// choices' defaults.
#include "io/QVExportOptions.h"
#include "platform/QVUserDefaults.h"

#include <gtest/gtest.h>

// Options told as their fields in failure messages.
void PrintTo(const QVExportOptions &options, std::ostream *out)
{
    *out << "{path " << options.path.toStdString() << ", format " << options.format << ", encoding "
         << options.encoding << ", header " << options.header << ", breaks " << options.breaks << ", total "
         << options.total << '}';
}

namespace {

using ExportOptions = QVExportOptions;

// Empties the five choices the sheet remembers. The tests run it before reading and after writing,
// because the stored values outlive a test: a name left out of this list would carry a choice over
// into the next test's expected defaults.
void forgetRemembered()
{
    for (const char *name : {"Format", "Encoding", "Header", "Break", "Total"})
        QVUserDefaults::removeObjectForKey(QLatin1String(ExportOptions::kDefaultsPrefix) +
                                           QLatin1String(name));
}

// Every format and encoding, and each box on alone and all together.
QList<ExportOptions> variedOptions()
{
    QList<ExportOptions> all;
    // Both loops step through enum values by number, so they cover the choices only while the
    // values from SemicolonText to HTMLSite, and from MacOSRoman to UTF16, follow each other
    // without gaps. A value placed after the last one named here would go untested.
    for (int format = ExportOptions::SemicolonText; format <= ExportOptions::HTMLSite; ++format)
        for (int encoding = QVDelimitedTextExport::MacOSRoman; encoding <= QVDelimitedTextExport::UTF16;
             ++encoding)
            for (int boxes = 0; boxes < 8; ++boxes) {
                ExportOptions options;
                options.path = QStringLiteral("/tmp/Liste %1.%2")
                                   .arg(format)
                                   .arg(ExportOptions::extensionOfFormat(format));
                options.format = format;
                options.encoding = encoding;
                // The three low bits of boxes are the three boxes: 5 is binary 101, so header and
                // total are on and breaks is off.
                options.header = boxes & 1;
                options.breaks = boxes & 2;
                options.total = boxes & 4;
                all.append(options);
            }
    return all;
}

} // namespace

TEST(QVExportOptions, TheInfoDictionaryGivesBackTheOptions)
{
    for (const ExportOptions &options : variedOptions()) {
        const QVariantMap info = options.info();
        EXPECT_EQ(ExportOptions::fromInfo(info), options) << options.format << ' ' << options.encoding;
        // Numbers, as the document reads them.
        EXPECT_EQ(info.value("QVFormat").typeId(), QMetaType::Int);
        EXPECT_EQ(info.value("QVHeader").toInt(), options.header ? 1 : 0);
        EXPECT_EQ(info.value("QVFilePath").toString(), options.path);
    }
}

TEST(QVExportOptions, TheRememberedChoicesGiveBackTheOptionsButThePath)
{
    forgetRemembered();
    // Taken by value, unlike in the test above, since the path of the copy is cleared before the
    // comparison.
    for (ExportOptions options : variedOptions()) {
        options.remember();
        // remember() keeps no path, so remembered() comes back with an empty one. Without this
        // line each comparison would fail on the path alone.
        options.path.clear();
        EXPECT_EQ(ExportOptions::remembered(), options) << options.format << ' ' << options.encoding;
    }
    forgetRemembered();
}

TEST(QVExportOptions, MissingOrDamagedValuesReadAsTheDefaults)
{
    forgetRemembered();
    const ExportOptions defaults;
    EXPECT_EQ(ExportOptions::remembered(), defaults);
    EXPECT_EQ(ExportOptions::fromInfo({}), defaults);

    struct Case
    {
        const char *name;
        QVariant value;
    };
    // Each entry spoils one choice: a number just past or below the range, a string that converts
    // to a number out of range, a box that is neither 0 nor 1, and a list where a number belongs.
    const QList<Case> damaged{
        {"Format", 4}, {"Format", -1}, {"Encoding", 4},           {"Encoding", QStringLiteral("9")},
        {"Header", 2}, {"Break", -3},  {"Total", QVariantList{1}}};
    for (const Case &c : damaged) {
        QVUserDefaults::setObjectValueForKey(c.value, QLatin1String(ExportOptions::kDefaultsPrefix) +
                                                          QLatin1String(c.name));
        EXPECT_EQ(ExportOptions::remembered(), defaults) << c.name << ' ' << c.value.toString().toStdString();
        // Cleared at each turn so that the next case meets one damaged value, not the sum of those
        // before it.
        forgetRemembered();
    }
    // Starts from a complete dictionary and overwrites three keys. The untouched keys already hold
    // defaults, so equality shows that each of the three bad values fell back separately.
    QVariantMap info = defaults.info();
    info.insert(QStringLiteral("QVFormat"), 9);
    info.insert(QStringLiteral("QVEncoding"), -1);
    info.insert(QStringLiteral("QVBreak"), 5);
    EXPECT_EQ(ExportOptions::fromInfo(info), defaults);
}

TEST(QVExportOptions, TheWritersOptionsFollowTheFormat)
{
    ExportOptions options;
    // Header is off while the other two are on, so a header mixed up with another box on its way
    // to the writers would show below.
    options.header = false;
    options.breaks = true;
    options.total = true;
    struct Case
    {
        int format;
        const char *separator;
        const char *extension;
        bool site;
    };
    for (const Case &c :
         {Case{ExportOptions::SemicolonText, ";", "csv", false},
          Case{ExportOptions::TabText, "\t", "txt", false}, Case{ExportOptions::HTMLPage, "", "html", false},
          Case{ExportOptions::HTMLSite, "", "site", true}}) {
        options.format = c.format;
        // An empty literal begins with its terminating zero, so the two HTML cases expect isText()
        // to be false.
        EXPECT_EQ(options.isText(), *c.separator != 0) << c.format;
        EXPECT_EQ(options.separator(), QLatin1String(c.separator)) << c.format;
        EXPECT_EQ(options.extension(), QLatin1String(c.extension)) << c.format;
        const QVDelimitedTextExport::Options text = options.textOptions(true);
        EXPECT_EQ(text.separator, QLatin1String(c.separator));
        EXPECT_FALSE(text.header);
        EXPECT_TRUE(text.breaks);
        const QVHTMLExport::Options html = options.htmlOptions(true);
        EXPECT_EQ(html.site, c.site) << c.format;
        // The total row is written only where the list shows one.
        EXPECT_TRUE(text.total);
        // The option's total box is still on here; the argument alone turns the row off, so both
        // must be true for a total row.
        EXPECT_FALSE(options.textOptions(false).total);
        EXPECT_FALSE(options.htmlOptions(false).total);
    }
}

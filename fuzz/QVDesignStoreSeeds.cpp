// Writes the seed corpus of the design stores' fuzz target: files of
// favourite and built-in label and record-sheet designs with every field,
// archives of older versions, damaged stores, and page-format property
// lists.
//   build-fuzz/fuzz/QVDesignStoreSeeds tests/data/designs
#include "model/QVLabel.h"
#include "model/QVSheet.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVPropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// An object of any class name that writes what it is told: older archives.
class Older : public QVCoding
{
public:
    // The class name the archive records, so this one class can pass for a label or a sheet when
    // the store is read.
    QString name;
    // Runs inside encodeWithCoder, so it must be set before the object is archived: calling an
    // empty std::function throws.
    std::function<void(QVKeyedArchiver &)> write;
    QString archiveClassName() const override { return name; }
    void encodeWithCoder(QVKeyedArchiver &coder) const override { write(coder); }
    void initWithCoder(QVKeyedUnarchiver &) override {}
};

// Serves labels and sheets alike, as it only calls setters both types have. The callers vary the
// fill and stroke codes so that the designs of one store differ, while everything else stays the
// same.
template <typename Design>
std::shared_ptr<Design> fullDesign(const QString &name, quint32 fill, quint32 stroke)
{
    auto d = std::make_shared<Design>();
    d->setDesignName(name);
    d->setDesignID(QVDesign::uniqueID());
    d->setDesignWorkingFlags(QVDesign::kOriginFavorite);
    d->setDesignFormat(QVariantMap{{QStringLiteral("QVFormatName"), QStringLiteral("A4")},
                                   {QStringLiteral("QVFormatPageSizeH"), 595.28},
                                   {QStringLiteral("QVFormatLabelNumber"), 21}});
    d->setDesignOrientation(1);
    QVPrintInfo info = QVPrintInfo::sharedPrintInfo();
    info.setAttribute(QStringLiteral("NSCopies"), 2);
    d->setDesignPrintInfo(&info);
    // An empty list of graphics, not the absent one that main sets with std::nullopt.
    d->setDesignGraphics(QVDesign::Graphics());
    d->setFill(fill);
    d->setFillColor(QVColorValue::rgb(0.9, 0.95, 1));
    d->setFillColor2(QVColorValue::grey(0.5, 0.5));
    d->setFillAngle(45);
    d->setFillImageName(QStringLiteral("fond.png"));
    // Only fill 3 gets image origin 1: "Badge 2", with fill 3, has 1, while "Adresse", with fill
    // 4, has 0. The image name is set whatever the fill, so designs with another fill carry one
    // too.
    d->setFillImageOrigin(fill == 3 ? 1 : 0);
    d->setFillImagePosition(3);
    d->setFillImageColorAlpha(60);
    d->setStroke(stroke);
    d->setStrokeImageName(QStringLiteral("cadre.png"));
    d->setStrokeImageOrigin(2);
    return d;
}

// Answers false if the file cannot be opened or takes fewer bytes than given. The folder must
// already exist, and a file of the same name is replaced, so the seeds can be written again over
// old ones.
bool write(const QString &folder, const QString &name, const QByteArray &data)
{
    QFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The root of a store is a plain list with one object per design, in the order given; older()
// builds the same shape around its single object.
template <typename Design> QByteArray store(std::initializer_list<std::shared_ptr<Design>> designs)
{
    QVariantList root;
    for (const auto &d : designs)
        root.append(qvVariantFromObject(d));
    return QVKeyedArchiver::archivedDataWithRootObject(QVariant(root));
}

// The writer is called while the archive is being made, before this returns, and puts in exactly
// the keys it names. Whatever it leaves out is absent from the archive, which is how a store with
// missing fields is made.
QByteArray older(const QString &className, std::function<void(QVKeyedArchiver &)> writer)
{
    auto object = std::make_shared<Older>();
    object->name = className;
    object->write = std::move(writer);
    return QVKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantList{qvVariantFromObject(object)}));
}

} // namespace

// Exits with 2 on wrong usage, 1 if a file could not be written and 0 otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = true;
    // &= does not short-circuit, so a failed file leaves the others to be written and still makes
    // the exit code 1. A folder that could not be made shows up here as well, as a failed write.
    ok &= write(folder, QStringLiteral("labels.plist"),
                store<QVLabel>({fullDesign<QVLabel>(QStringLiteral("Adresse"), 4, 0x20000),
                                fullDesign<QVLabel>(QStringLiteral("Badge 2"), 3, 0),
                                fullDesign<QVLabel>(QStringLiteral("Vide"), 0, 0)}));
    ok &= write(folder, QStringLiteral("sheets.plist"),
                store<QVSheet>({fullDesign<QVSheet>(QStringLiteral("Liste"), 2, 0x20000),
                                fullDesign<QVSheet>(QStringLiteral("Rapport"), 1, 0)}));
    // Has no ID, flags, orientation or print info, and a format of one entry, so the reader meets
    // a label with most fields missing. Fill 3 goes with image origin 1, as in fullDesign.
    ok &= write(
        folder, QStringLiteral("older-label.plist"), older(QStringLiteral("QVLabel"), [](QVKeyedArchiver &c) {
            c.encodeObjectForKey(QStringLiteral("Ancienne"), QStringLiteral("QVLabel_Name"));
            c.encodeObjectForKey(QVariantMap{{QStringLiteral("QVFormatLabelSizeH"), 25.4}},
                                 QStringLiteral("QVLabel_Format"));
            c.encodeIntForKey(0x20002, QStringLiteral("QVLabel_Stroke"));
            c.encodeObjectForKey(QStringLiteral("cadre.png"), QStringLiteral("QVLabel_Stroke_Image_Name"));
            c.encodeIntForKey(3, QStringLiteral("QVLabel_Fill"));
            c.encodeIntForKey(1, QStringLiteral("QVLabel_Fill_Image_Origin"));
            c.encodeObjectForKey(QStringLiteral("fond.png"), QStringLiteral("QVLabel_Fill_Image_Name"));
        }));
    // Sparser still: a name, a stroke and a fill, under keys that start with the sheet's class
    // name.
    ok &= write(folder, QStringLiteral("older-sheet.plist"),
                older(QStringLiteral("QVSheet"), [](QVKeyedArchiver &c) {
                    c.encodeObjectForKey(QStringLiteral("Ancienne"), QStringLiteral("QVSheet_Name"));
                    c.encodeIntForKey(0x20001, QStringLiteral("QVSheet_Stroke"));
                    c.encodeIntForKey(4, QStringLiteral("QVSheet_Fill"));
                }));
    // Damaged stores the readers refuse: a design whose graphics hold the
    // design itself (kept alive by itself if read), one design named many
    // times.
    {
        auto looped = fullDesign<QVLabel>(QStringLiteral("Boucle"), 0, 0);
        // The design now owns a list that owns the design, so its reference count cannot reach
        // zero while this holds.
        looped->setDesignGraphics(QVDesign::Graphics{looped});
        ok &= write(folder, QStringLiteral("label-holding-itself.plist"), store<QVLabel>({looped}));
        // Breaks the loop so that the design is freed at the end of the block. It has to come
        // after the write, which needs the loop in place.
        looped->setDesignGraphics(std::nullopt);
        // Made once and repeated below: the 200 entries of the list all point to this one sheet,
        // not to 200 equal ones.
        const QVariant once = qvVariantFromObject(fullDesign<QVSheet>(QStringLiteral("Seule"), 0, 0));
        ok &= write(folder, QStringLiteral("sheet-named-many-times.plist"),
                    QVKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantList(200, once))));
    }
    // One format with several entries and one with nothing but its name, so both a filled and a
    // nearly empty dictionary are read.
    const QVariantList formats{QVariantMap{{QStringLiteral("QVFormatName"), QStringLiteral("A4")},
                                           {QStringLiteral("QVFormatPageSizeH"), 210.0},
                                           {QStringLiteral("QVFormatPageSizeV"), 297.0},
                                           {QStringLiteral("QVFormatLabelNumberH"), 3},
                                           {QStringLiteral("QVFormatLabelForm"), 0x20300}},
                               QVariantMap{{QStringLiteral("QVFormatName"), QStringLiteral("Letter")}}};
    // Written as a plain XML property list, not as a keyed archive like the stores above.
    ok &= write(folder, QStringLiteral("formats.plist"),
                QVPropertyList::toData(QVariant(formats), QVPropertyList::Format::XML));
    return ok ? 0 : 1;
}

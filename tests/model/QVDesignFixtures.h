/*
 * Gives the design tests their objects, archives and one vocabulary for two design classes. A test
 * templated on LabelTraits or SheetTraits reaches QVList, QVTask, the favourites and the built-ins
 * through the same static names. Designs and graphics made here go through the keyed archiver and
 * come back through readDesign() or roundTrip(), while fakeArchive() writes contents that a real
 * class would not. The stores behind the traits are shared managers, so what a test changes in
 * them lasts until it is put back, which FavoritesAt does for the favourites.
 */
#pragma once
// What the tests of label and record-sheet designs share: a stand-in
// graphic (the graphics library is above the model), a writer of archives
// made by hand, and one set of traits per design class, so that a typed
// test runs the same table over labels and sheets.

#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVList.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVMutableCopying.h"

#include <functional>

namespace QVDesignFixtures {

// A graphic as the model sees one: an archived object that copies itself.
class TestGraphic : public QVCoding, public QVMutableCopying
{
public:
    // Both the archiving name and the registration below use this constant. They have to agree, or
    // an archived graphic would not decode to a TestGraphic and valueOf() would give a null
    // string.
    static constexpr QLatin1StringView kClassName{"QVDesignTestGraphic"};
    QString value;
    QString archiveClassName() const override { return QString(kClassName); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override
    {
        // The same key is read in initWithCoder(); change both together.
        coder.encodeObjectForKey(QVariant(value), QStringLiteral("Value"));
    }
    void initWithCoder(QVKeyedUnarchiver &coder) override
    {
        value = coder.decodeStringForKey(QStringLiteral("Value"));
    }
    std::shared_ptr<QVMutableCopying> mutableCopy() const override
    {
        // A new object that shares no graphic with the original, so a test can tell a copied
        // design from one that still points at the same graphics.
        auto copy = std::make_shared<TestGraphic>();
        copy->value = value;
        return copy;
    }
};

// Being inline, this is one object for the whole program however many test sources include the
// header, so the class is registered once. The list runs from the class itself to its ancestor.
inline const QVRegisterClass<TestGraphic> registerTestGraphic(QString(TestGraphic::kClassName),
                                                              {QString(TestGraphic::kClassName),
                                                               QStringLiteral("NSObject")});

inline QVCodingPtr graphic(const QString &value)
{
    auto made = std::make_shared<TestGraphic>();
    made->value = value;
    return made;
}

inline QString valueOf(const QVCodingPtr &object)
{
    // A null pointer and an object of another class both give a null string, so a test can compare
    // the result without checking the cast first.
    const auto made = std::dynamic_pointer_cast<TestGraphic>(object);
    return made ? made->value : QString();
}

// An object of any class name that writes what it is told: archives of
// older versions and of other programs, made by hand.
class FakeObject : public QVCoding
{
public:
    QString className;
    // Must be set before the object is archived: calling an empty std::function throws
    // std::bad_function_call.
    std::function<void(QVKeyedArchiver &)> write;
    QString archiveClassName() const override { return className; }
    void encodeWithCoder(QVKeyedArchiver &coder) const override { write(coder); }
    // Does nothing because these objects are only written; what reads the archive is the real
    // class whose name they borrow.
    void initWithCoder(QVKeyedUnarchiver &) override {}
};

inline QByteArray fakeArchive(const QString &className, std::function<void(QVKeyedArchiver &)> write)
{
    // The class name and the writer are both in place before archiving starts, since the archiver
    // calls back into the object for each.
    auto fake = std::make_shared<FakeObject>();
    fake->className = className;
    fake->write = std::move(write);
    return QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(fake));
}

// archiveClassName() is a member of the object, so a default Design is made just to ask for the
// name the root must have.
template <typename Design> std::shared_ptr<Design> readDesign(const QByteArray &data)
{
    QVKeyedUnarchiver reader(data);
    return reader.decodeRootObjectOfClass<Design>(Design().archiveClassName());
}

// The result is decoded from bytes, a separate object from the one passed in; compare contents,
// not pointers.
template <typename Design> std::shared_ptr<Design> roundTrip(const std::shared_ptr<Design> &design)
{
    return readDesign<Design>(QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(design)));
}

// Without an identifier the design gets a null one, not merely an empty one; the lookup tests rely
// on that.
template <typename Design>
std::shared_ptr<Design> design(const QString &name, const QString &identifier = QString(),
                               quint32 working = 0)
{
    auto made = std::make_shared<Design>();
    made->setDesignName(name);
    made->setDesignID(identifier);
    made->setDesignWorkingFlags(working);
    return made;
}

// The list's and the stores' operations of one design class.
struct LabelTraits
{
    using Design = QVLabel;
    using Ptr = QVLabelPtr;
    static QVPreferredLabels &favorites() { return QVPreferredLabels::sharedManager(); }
    static QVBuiltInLabels &builtIns() { return QVBuiltInLabels::sharedManager(); }
    static Ptr defaultDesign() { return QVLabel::defaultLabel(); }
    static const std::vector<Ptr> &designs(const QVList &list) { return list.labels(); }
    static const Ptr &current(const QVList &list) { return list.currentLabel(); }
    static void setCurrent(QVList &list, const Ptr &d) { list.setCurrentLabel(d); }
    static void useCurrent(QVList &list, const Ptr &d) { list.useCurrentLabel(d); }
    static bool save(QVList &list, const QString &name, quint32 flags)
    {
        return list.saveCurrentLabelWithNameInFlags(name, flags);
    }
    static void add(QVList &list, const Ptr &d) { list.addLabel(d); }
    static void addWithID(QVList &list, const Ptr &d) { list.addLabelWithID(d); }
    static Ptr withName(const QVList &list, const QString &name) { return list.labelWithName(name); }
    static Ptr withNameAndID(const QVList &list, const QString &name, const QString &id)
    {
        return list.labelWithNameInLabelID(name, id);
    }
    static void removeWithName(QVList &list, const QString &name) { list.removeLabelWithName(name); }
    static QStringList names(const QVList &list) { return list.labelsNames(); }
    static std::vector<Ptr> all(const QVList &list) { return list.allLabels(); }
    static void record(QVTask &task, const Ptr &d) { task.setTaskLabel(d); }
    static constexpr quint32 kTaskFlag = QVTask::LabelFlag;
    // The two files differ by one letter: the favourites' name is plural, the built-ins' singular.
    // The table name is the base of the .strings file that translates built-in names.
    static constexpr const char *kFavoritesFile = "QVLabels.plist";
    static constexpr const char *kBuiltInFile = "QVLabel.plist";
    static constexpr const char *kTable = "QVLabel";
};

struct SheetTraits
{
    using Design = QVSheet;
    using Ptr = QVSheetPtr;
    static QVPreferredSheets &favorites() { return QVPreferredSheets::sharedManager(); }
    static QVBuiltInSheets &builtIns() { return QVBuiltInSheets::sharedManager(); }
    static Ptr defaultDesign() { return QVSheet::defaultSheet(); }
    static const std::vector<Ptr> &designs(const QVList &list) { return list.sheets(); }
    static const Ptr &current(const QVList &list) { return list.currentSheet(); }
    static void setCurrent(QVList &list, const Ptr &d) { list.setCurrentSheet(d); }
    static void useCurrent(QVList &list, const Ptr &d) { list.useCurrentSheet(d); }
    static bool save(QVList &list, const QString &name, quint32 flags)
    {
        return list.saveCurrentSheetWithNameInFlags(name, flags);
    }
    static void add(QVList &list, const Ptr &d) { list.addSheet(d); }
    static void addWithID(QVList &list, const Ptr &d) { list.addSheetWithID(d); }
    static Ptr withName(const QVList &list, const QString &name) { return list.sheetWithName(name); }
    static Ptr withNameAndID(const QVList &list, const QString &name, const QString &id)
    {
        return list.sheetWithNameInSheetID(name, id);
    }
    static void removeWithName(QVList &list, const QString &name) { list.removeSheetWithName(name); }
    static QStringList names(const QVList &list) { return list.sheetsNames(); }
    static std::vector<Ptr> all(const QVList &list) { return list.allSheets(); }
    static void record(QVTask &task, const Ptr &d) { task.setTaskSheet(d); }
    static constexpr quint32 kTaskFlag = QVTask::SheetFlag;
    static constexpr const char *kFavoritesFile = "QVSheets.plist";
    static constexpr const char *kBuiltInFile = "QVSheet.plist";
    static constexpr const char *kTable = "QVSheet";
};

// Keeps the order of the designs, so comparing with a list checks order and contents at once. Each
// pointer is dereferenced, so none may be null.
template <typename Ptr> QStringList namesOf(const std::vector<Ptr> &designs)
{
    QStringList names;
    for (const Ptr &d : designs)
        names << d->designName();
    return names;
}

// The favourites of one kind, emptied and written to `path` while it
// lives; their file and designs are given back when it goes.
template <typename Traits> class FavoritesAt
{
public:
    // The initializers save the path and the designs before the body changes either one.
    explicit FavoritesAt(const QString &path)
        : mPath(Traits::favorites().filePath()), mDesigns(Traits::favorites().designs())
    {
        Traits::favorites().setFilePath(path);
        Traits::favorites().setDesigns({});
    }
    // Runs as well when a failed ASSERT leaves the test early, so the next test finds the shared
    // store as it was.
    ~FavoritesAt()
    {
        Traits::favorites().setFilePath(mPath);
        Traits::favorites().setDesigns(mDesigns);
    }
    // A copy would restore the same saved state a second time, possibly over changes made in
    // between.
    FavoritesAt(const FavoritesAt &) = delete;
    FavoritesAt &operator=(const FavoritesAt &) = delete;

private:
    QString mPath;
    // Pointers, so the very same design objects go back into the store.
    std::vector<typename Traits::Ptr> mDesigns;
};

} // namespace QVDesignFixtures

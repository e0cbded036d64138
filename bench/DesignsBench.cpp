// Label and record-sheet designs at scale, each side by side with the bare
// work it stands on, in one run:
//
// - Loading a favourites file of 200 designs with 50 graphics each against
//   decoding the same archive alone: target within 1.5x.
// - Saving the favourites (through the store's safe write) against writing
//   the same archive onto a plain file: target within 1.5x.
// - Opening a document of 1,000,000 rows that holds ten label and ten
//   sheet designs against the same document without them: target within
//   1.05x (designs cost nothing per row).
//
// The graphics library sits above the model, so the designs hold a
// stand-in graphic that archives as many values as a shape does (bounds,
// colours, stroke, flags, a name). Each pair reports `ratio` (first side
// over second) and checks that both sides did the same work.
#include "BenchRatio.h"
#include "tests/document/DocumentFixtures.h"

#include "document/QVDocumentFiles.h"
#include "model/QVLabel.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVSheet.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVMutableCopying.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Named, so that its helpers never meet another benchmark's in a batch.
namespace DesignsBench {
namespace {

constexpr int kDesigns = 200;
constexpr int kGraphicsPerDesign = 50;
constexpr quint32 kDesignsDocumentRows = 1000000;

class BenchGraphic : public QVCoding, public QVMutableCopying
{
public:
    static constexpr QLatin1StringView kClassName{"QVDesignBenchGraphic"};
    QRectF bounds;
    quint32 fill = 1, stroke = 1, flags = 0;
    float strokeWidth = 1, opacity = 1;
    QString name;

    QString archiveClassName() const override { return QString(kClassName); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override
    {
        coder.encodeDoubleForKey(bounds.x(), QStringLiteral("X"));
        coder.encodeDoubleForKey(bounds.y(), QStringLiteral("Y"));
        coder.encodeDoubleForKey(bounds.width(), QStringLiteral("Width"));
        coder.encodeDoubleForKey(bounds.height(), QStringLiteral("Height"));
        coder.encodeIntForKey(qint32(fill), QStringLiteral("Fill"));
        coder.encodeObjectForKey(QVariant(QStringLiteral("0.2 0.4 0.6 1")), QStringLiteral("FillColor"));
        coder.encodeIntForKey(qint32(stroke), QStringLiteral("Stroke"));
        coder.encodeObjectForKey(QVariant(QStringLiteral("0 0 0 1")), QStringLiteral("StrokeColor"));
        coder.encodeFloatForKey(strokeWidth, QStringLiteral("StrokeWidth"));
        coder.encodeFloatForKey(opacity, QStringLiteral("Opacity"));
        coder.encodeIntForKey(qint32(flags), QStringLiteral("Flags"));
        coder.encodeObjectForKey(QVariant(name), QStringLiteral("Name"));
    }
    void initWithCoder(QVKeyedUnarchiver &coder) override
    {
        bounds = QRectF(coder.decodeDoubleForKey(QStringLiteral("X")),
                        coder.decodeDoubleForKey(QStringLiteral("Y")),
                        coder.decodeDoubleForKey(QStringLiteral("Width")),
                        coder.decodeDoubleForKey(QStringLiteral("Height")));
        fill = quint32(coder.decodeIntForKey(QStringLiteral("Fill")));
        coder.decodeObjectForKey(QStringLiteral("FillColor"));
        stroke = quint32(coder.decodeIntForKey(QStringLiteral("Stroke")));
        coder.decodeObjectForKey(QStringLiteral("StrokeColor"));
        strokeWidth = coder.decodeFloatForKey(QStringLiteral("StrokeWidth"));
        opacity = coder.decodeFloatForKey(QStringLiteral("Opacity"));
        flags = quint32(coder.decodeIntForKey(QStringLiteral("Flags")));
        name = coder.decodeStringForKey(QStringLiteral("Name"));
    }
    std::shared_ptr<QVMutableCopying> mutableCopy() const override
    {
        return std::make_shared<BenchGraphic>(*this);
    }
};

const QVRegisterClass<BenchGraphic> registerBenchGraphic(QString(BenchGraphic::kClassName),
                                                         {QString(BenchGraphic::kClassName),
                                                          QStringLiteral("NSObject")});

template <typename Design> std::shared_ptr<Design> makeDesign(int index, int graphics)
{
    auto design = std::make_shared<Design>();
    design->setDesignName(QStringLiteral("Design %1").arg(index));
    design->setDesignID(Design::uniqueID());
    design->setDesignFormat(QVariantMap{{QStringLiteral("QVFormat_Width"), 200.0 + index},
                                        {QStringLiteral("QVFormat_Height"), 100.0},
                                        {QStringLiteral("QVFormat_Columns"), 3},
                                        {QStringLiteral("QVFormat_Rows"), 8}});
    typename Design::Graphics made;
    for (int g = 0; g < graphics; ++g) {
        auto graphic = std::make_shared<BenchGraphic>();
        graphic->bounds = QRectF(g * 3, g * 2, 40 + g, 12);
        graphic->flags = quint32(g);
        graphic->name = QStringLiteral("Graphic %1").arg(g);
        made.append(graphic);
    }
    design->setDesignGraphics(made);
    return design;
}

struct Favourites
{
    QTemporaryDir dir;
    QString file;
    // The program's one store, pointed at a file of the run's own.
    QVPreferredLabels &store = QVPreferredLabels::sharedManager();

    Favourites()
    {
        file = dir.filePath(QStringLiteral("Labels.plist"));
        store.setFilePath(file);
        QVPreferredLabels::Designs designs;
        for (int d = 0; d < kDesigns; ++d)
            designs.push_back(makeDesign<QVLabel>(d, kGraphicsPerDesign));
        store.setDesigns(std::move(designs));
        store.save();
    }
};

Favourites &favourites()
{
    static Favourites f;
    return f;
}

int graphicsIn(const QVPreferredLabels::Designs &designs)
{
    int count = 0;
    for (const auto &design : designs)
        count += design->designGraphics() ? int(design->designGraphics()->size()) : 0;
    return count;
}

void BM_LoadFavouritesVsDecodeArchive(benchmark::State &state)
{
    Favourites &f = favourites();
    double load = 0, decode = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QVPreferredLabels &loaded = f.store;
        loaded.load();
        load += seconds(timer);

        timer.restart();
        QFile file(f.file);
        file.open(QIODevice::ReadOnly);
        const QVariant root = QVKeyedUnarchiver::unarchiveObjectWithData(
            file.readAll(), {QStringLiteral("NSArray"), QStringLiteral("QVLabel")});
        decode += seconds(timer);

        if (loaded.designs().size() != size_t(kDesigns) ||
            graphicsIn(loaded.designs()) != kDesigns * kGraphicsPerDesign ||
            root.toList().size() != kDesigns) {
            state.SkipWithError("the two sides read different designs");
            return;
        }
    }
    state.counters["MB"] = double(QFileInfo(f.file).size()) / 1e6;
    report(state, load, decode);
}
BENCHMARK(BM_LoadFavouritesVsDecodeArchive)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SaveFavouritesVsWriteArchive(benchmark::State &state)
{
    Favourites &f = favourites();
    const QString plain = f.dir.filePath(QStringLiteral("Plain.plist"));
    double save = 0, write = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool saved = f.store.save();
        save += seconds(timer);

        timer.restart();
        QVariantList root;
        for (const auto &design : f.store.designs())
            root.append(qvVariantFromObject(design));
        QFile file(plain);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const bool written = file.write(QVKeyedArchiver::archivedDataWithRootObject(QVariant(root))) > 0;
        file.close();
        write += seconds(timer);

        if (!saved || !written || QFileInfo(f.file).size() != QFileInfo(plain).size()) {
            state.SkipWithError("the two sides wrote different files");
            return;
        }
    }
    report(state, save, write);
}
BENCHMARK(BM_SaveFavouritesVsWriteArchive)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same list of a million rows saved twice: bare, and with ten label
// and ten sheet designs (one of each current).
struct Documents
{
    Language english{QStringLiteral("English")};
    QTemporaryDir dir;
    QString bare, withDesigns;

    Documents()
    {
        DocumentFixtures::TotalsList made = DocumentFixtures::totalsList(kDesignsDocumentRows);
        auto doc = std::make_unique<QVListDocument>(made.list);
        doc->updateTableView(true);
        bare = dir.filePath(QStringLiteral("Bare.quirel"));
        doc->saveToFile(bare);
        QVList &list = doc->editableList();
        for (int d = 0; d < 10; ++d) {
            list.addLabel(makeDesign<QVLabel>(d, kGraphicsPerDesign));
            list.addSheet(makeDesign<QVSheet>(d, kGraphicsPerDesign));
        }
        list.setCurrentLabel(list.labels().front());
        list.setCurrentSheet(list.sheets().front());
        withDesigns = dir.filePath(QStringLiteral("Designs.quirel"));
        doc->saveToFile(withDesigns);
    }
};

Documents &documents()
{
    static Documents d;
    return d;
}

void BM_OpenWithDesignsVsWithout(benchmark::State &state)
{
    Documents &d = documents();
    // A list opened without designs takes the first favourite as its
    // current design: with none, it takes a new empty one.
    QVPreferredLabels &labels = QVPreferredLabels::sharedManager();
    QVPreferredSheets &sheets = QVPreferredSheets::sharedManager();
    const QVPreferredLabels::Designs keptLabels = labels.designs();
    const QVPreferredSheets::Designs keptSheets = sheets.designs();
    labels.setDesigns({});
    sheets.setDesigns({});
    double with = 0, without = 0;
    for (auto _ : state) {
        // In turns, so that the machine's noise falls on both sides.
        QElapsedTimer timer;
        timer.start();
        QVListDocument designed(QVDocumentFiles::readFile(d.withDesigns));
        with += seconds(timer);

        timer.restart();
        QVListDocument bare(QVDocumentFiles::readFile(d.bare));
        without += seconds(timer);

        if (designed.list().labels().size() != 10 || designed.list().sheets().size() != 10 ||
            bare.list().labels().size() > 1 || bare.list().sheets().size() > 1 ||
            designed.list().currentRows().numberOfItems() != bare.list().currentRows().numberOfItems()) {
            const std::string why =
                "the two sides read different lists: " + std::to_string(designed.list().labels().size()) +
                " labels, " + std::to_string(designed.list().sheets().size()) + " sheets, " +
                std::to_string(bare.list().labels().size()) + " labels without designs";
            state.SkipWithError(why.c_str());
            break;
        }
    }
    labels.setDesigns(keptLabels);
    sheets.setDesigns(keptSheets);
    state.counters["extra_KB"] = double(QFileInfo(d.withDesigns).size() - QFileInfo(d.bare).size()) / 1e3;
    report(state, with, without);
}
BENCHMARK(BM_OpenWithDesignsVsWithout)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace DesignsBench

// Writing a property list of many entries: the program's own writers
// (QVPropertyList::toData) against the libplist path they replaced (a
// libplist tree built from the value, then plist_to_bin or plist_to_xml),
// at 100,000 and 400,000 entries, to show the time grows as the size does.
// Two shapes: an array of distinct strings, and favourites (one small
// dictionary per style, as the favourites file holds them). Each side's
// output is read back and must give the same tree as the other side's.
// libplist's binary writer takes minutes on 400,000 favourites, so that
// case is left out.
//
// Run with: quirel_bench --benchmark_filter=PropertyList
#include "platform/QVPropertyList.h"

#include <benchmark/benchmark.h>

#include <plist/plist.h>

#include <memory>

namespace {

using QVPropertyList::Format;

QVariant strings(int count)
{
    QVariantList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("Entry number %1 of the list").arg(i));
    return list;
}

QVariant favourites(int count)
{
    QVariantList styles;
    styles.reserve(count);
    for (int i = 0; i < count; ++i)
        styles.append(QVariantMap{{QStringLiteral("name"), QStringLiteral("Style %1").arg(i)},
                                  {QStringLiteral("size"), 9.0 + i % 7},
                                  {QStringLiteral("flags"), i % 5},
                                  {QStringLiteral("shared"), i % 3 == 0},
                                  {QStringLiteral("colour"), QByteArray::number(i % 256) + " 0.5 0.25"}});
    return QVariantMap{{QStringLiteral("styles"), styles}, {QStringLiteral("version"), 2}};
}

// The libplist path as it was: a tree of libplist nodes, then its writer.
plist_t libplistNode(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList())
            plist_array_append_item(array, libplistNode(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), libplistNode(it.value()));
        return dict;
    }
    default:
        return nullptr;
    }
}

QByteArray libplistData(const QVariant &value, Format format)
{
    const std::unique_ptr<void, void (*)(plist_t)> root(libplistNode(value), plist_free);
    char *bytes = nullptr;
    uint32_t length = 0;
    QByteArray result;
    if (format == Format::Binary) {
        plist_to_bin(root.get(), &bytes, &length);
        result = QByteArray(bytes, qsizetype(length));
        plist_to_bin_free(bytes);
    } else {
        plist_to_xml(root.get(), &bytes, &length);
        result = QByteArray(bytes, qsizetype(length));
        plist_to_xml_free(bytes);
    }
    return result;
}

enum Side
{
    Ours,
    Libplist
};

QByteArray write(Side side, const QVariant &value, Format format)
{
    return side == Ours ? QVPropertyList::toData(value, format) : libplistData(value, format);
}

void run(benchmark::State &state, const QVariant &value, Format format)
{
    const auto side = Side(state.range(1));
    QByteArray data;
    for (auto _ : state) {
        data = write(side, value, format);
        benchmark::DoNotOptimize(data.data());
    }
    // Both sides hold the same values: what each wrote reads back as the
    // value itself (numbers as the reader answers them), and so as the other's.
    const QByteArray other = write(side == Ours ? Libplist : Ours, value, format);
    const QVariant read = QVPropertyList::fromData(data);
    if (!read.isValid() || read != QVPropertyList::fromData(other) || read != value)
        state.SkipWithError("the two sides wrote different property lists");
    state.counters["entries"] = double(state.range(0));
    state.counters["bytes"] = double(data.size());
    state.counters["same_bytes"] = data == other ? 1 : 0;
}

void BM_PropertyListStrings(benchmark::State &state)
{
    run(state, strings(int(state.range(0))), Format(state.range(2)));
}

void BM_PropertyListFavourites(benchmark::State &state)
{
    run(state, favourites(int(state.range(0))), Format(state.range(2)));
}

void arguments(benchmark::internal::Benchmark *bench, bool libplistAtLargest)
{
    for (int format : {int(Format::Binary), int(Format::XML)})
        for (int count : {100000, 400000})
            for (int side : {Ours, Libplist})
                if (side == Ours || count == 100000 || libplistAtLargest || format == int(Format::XML))
                    bench->Args({count, side, format});
    bench->ArgNames({"entries", "libplist", "xml"})->Unit(benchmark::kMillisecond)->Iterations(1);
}

} // namespace

BENCHMARK(BM_PropertyListStrings)->Apply([](auto *bench) { arguments(bench, true); });
BENCHMARK(BM_PropertyListFavourites)->Apply([](auto *bench) { arguments(bench, false); });

#pragma once
// A list archive opened as property-list nodes, to be changed the way
// another machine, an older version or a damaged disk would have written
// it, and to be built by hand in the platform's keyed-archive layout.

#include <plist/plist.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

class QVListArchiveNodes
{
public:
    // Takes the nodes of a binary or XML property list.
    explicit QVListArchiveNodes(const QByteArray &data)
    {
        if (data.startsWith("bplist"))
            plist_from_bin(data.constData(), uint32_t(data.size()), &mRoot);
        else
            plist_from_xml(data.constData(), uint32_t(data.size()), &mRoot);
    }
    // Takes ownership of a tree built by hand.
    explicit QVListArchiveNodes(plist_t root) : mRoot(root) {}
    ~QVListArchiveNodes() { plist_free(mRoot); }
    QVListArchiveNodes(const QVListArchiveNodes &) = delete;
    QVListArchiveNodes &operator=(const QVListArchiveNodes &) = delete;

    bool isValid() const { return mRoot != nullptr; }

    QByteArray binary() const
    {
        char *bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(mRoot, &bytes, &length);
        QByteArray result(bytes, qsizetype(length));
        free(bytes);
        return result;
    }

    QByteArray xml() const
    {
        char *text = nullptr;
        uint32_t length = 0;
        plist_to_xml(mRoot, &text, &length);
        QByteArray result(text, qsizetype(length));
        free(text);
        return result;
    }

    plist_t objects() const { return plist_dict_get_item(mRoot, "$objects"); }
    plist_t object(uint64_t uid) const { return plist_array_get_item(objects(), uint32_t(uid)); }
    // The node itself, or the object a UID names.
    plist_t resolved(plist_t node) const
    {
        if (node && plist_get_node_type(node) == PLIST_UID) {
            uint64_t uid = 0;
            plist_get_uid_val(node, &uid);
            return object(uid);
        }
        return node;
    }
    plist_t rootObject() const
    {
        return resolved(plist_dict_get_item(plist_dict_get_item(mRoot, "$top"), "root"));
    }

    QString classNameOf(plist_t dict) const
    {
        plist_t classDict = resolved(plist_dict_get_item(dict, "$class"));
        plist_t name = classDict ? plist_dict_get_item(classDict, "$classname") : nullptr;
        if (!name)
            return {};
        char *text = nullptr;
        plist_get_string_val(name, &text);
        const QString result = QString::fromUtf8(text);
        free(text);
        return result;
    }

    std::vector<plist_t> objectsOfClass(const QString &name) const
    {
        std::vector<plist_t> found;
        for (uint32_t i = 0; i < plist_array_get_size(objects()); ++i) {
            plist_t node = plist_array_get_item(objects(), i);
            if (plist_get_node_type(node) == PLIST_DICT && classNameOf(node) == name)
                found.push_back(node);
        }
        return found;
    }

    // The data node under the key: inline data, or the data of an NSData
    // or NSMutableData object.
    plist_t dataNode(plist_t dict, const char *key) const
    {
        plist_t node = resolved(plist_dict_get_item(dict, key));
        if (node && plist_get_node_type(node) == PLIST_DICT)
            node = plist_dict_get_item(node, "NS.data");
        return node && plist_get_node_type(node) == PLIST_DATA ? node : nullptr;
    }
    QByteArray data(plist_t dict, const char *key) const
    {
        plist_t node = dataNode(dict, key);
        if (!node)
            return {};
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        QByteArray result(bytes, qsizetype(length));
        free(bytes);
        return result;
    }
    void setData(plist_t dict, const char *key, const QByteArray &bytes)
    {
        if (plist_t node = dataNode(dict, key))
            plist_set_data_val(node, bytes.constData(), uint64_t(bytes.size()));
        else
            plist_dict_set_item(dict, key, plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    // Reverses each `width`-byte element of the data under the key.
    void swapData(plist_t dict, const char *key, int width)
    {
        QByteArray bytes = data(dict, key);
        for (qsizetype i = 0; i + width <= bytes.size(); i += width)
            std::reverse(bytes.begin() + i, bytes.begin() + i + width);
        setData(dict, key, bytes);
    }
    void setInt(plist_t dict, const char *key, qint64 value)
    {
        plist_dict_set_item(dict, key, plist_new_uint(uint64_t(value)));
    }
    void remove(plist_t dict, const char *key)
    {
        if (plist_dict_get_item(dict, key))
            plist_dict_remove_item(dict, key);
    }
    bool contains(plist_t dict, const char *key) const { return plist_dict_get_item(dict, key) != nullptr; }

    // The whole archive as it would come from a machine of the other byte
    // order: every value array's raw data and the list's type tag reversed.
    void reverseByteOrder()
    {
        const struct
        {
            const char *className;
            const char *key;
            int width;
        } buffers[] = {
            {"QVDoubleArray", "QVDoubleArray_Doubles", 8},
            {"QVDateArray", "QVDateArray_Dates", 8},
            {"QVIntegerArray", "QVIntegerArray_Integers", 4},
            {"QVUnsignedArray", "QVUnsignedArray_Integers", 4},
            {"QVStringArray", "QVStringArray_Strings_Values", 2},
        };
        // A data object shared by two arrays is reversed once.
        std::vector<plist_t> done;
        for (const auto &buffer : buffers)
            for (plist_t dict : objectsOfClass(QString::fromLatin1(buffer.className))) {
                plist_t node = dataNode(dict, buffer.key);
                if (!node || std::find(done.begin(), done.end(), node) != done.end())
                    continue;
                done.push_back(node);
                swapData(dict, buffer.key, buffer.width);
            }
        swapData(rootObject(), "QVList_Type", 4);
    }

private:
    plist_t mRoot = nullptr;
};

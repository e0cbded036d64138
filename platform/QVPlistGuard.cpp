/*
 * Decides whether a property list may go on to a parser by walking its structure with an explicit
 * stack instead of recursion. check() settles the node limit, then hands data that begins with
 * "bplist" to BinaryCheck and other data to checkXml. BinaryCheck reads the trailer, then follows
 * references from the root, keeping what it learns of each object in arrays indexed by object
 * number. checkXml runs a stream reader over the text and keeps one frame for each open element.
 * Both stop at the first problem and return it as a Failure, which check() splits into a verdict
 * and a reason.
 */
#include "platform/QVPlistGuard.h"

#include "platform/QVBinaryPlistLayout.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <cstring>
#include <vector>

namespace {

using QVPlistGuard::Limits;
using QVPlistGuard::Verdict;

// The reason is null when the verdict is Ok. It is a plain pointer that is not freed, so give it
// string literals.
struct Failure
{
    Verdict verdict;
    const char *reason;
};

// ---------------------------------------------------------------- binary

using namespace QVBinaryPlistLayout;

// Works on borrowed bytes, so the data must outlive the object. It is built for one run(): the
// trailer sizes the arrays, then walk() fills them as it reaches objects. Objects the root does
// not lead to are not parsed.
class BinaryCheck
{
public:
    BinaryCheck(const uchar *bytes, quint64 size, const Limits &limits)
        : mBytes(bytes), mSize(size), mLimits(limits)
    {
    }

    Failure run()
    {
        bool tooLarge = false;
        if (const char *why = readTrailer(mBytes, mSize, mTrailer, &tooLarge))
            return {tooLarge ? Verdict::TooLarge : Verdict::Malformed, why};
        // The arrays take their size from the trailer's count, so they are allocated only once the
        // trailer has been accepted.
        mState.assign(mTrailer.count, Unvisited);
        mNodes.assign(mTrailer.count, 0);
        mHeight.assign(mTrailer.count, 0);
        mKind.assign(mTrailer.count, 0);
        mHoldsNul.assign(mTrailer.count, 0);
        mRefsAt.assign(mTrailer.count, 0);
        mRefCount.assign(mTrailer.count, 0);
        return walk(mTrailer.root);
    }

private:
    // Open means the object is on the path from the root to the top of the stack, so meeting it
    // again is a cycle. Done means its nodes and height are final and can be reused at another
    // reference.
    enum State : quint8
    {
        Unvisited,
        Open,
        Done
    };

    // Reads the marker of object `index` and what follows it; records its
    // kind and where its references are.
    Failure parseObject(quint64 index)
    {
        ObjectHead head;
        if (const char *why = readObjectHead(mBytes, mTrailer, index, head))
            return {Verdict::Malformed, why};
        const int kind = head.kind;
        const int info = head.info;
        const quint64 pos = head.body;
        const quint64 count = head.count;
        // Bytes from the object's body to the offset table. The subtraction is unsigned, so it
        // relies on the body starting no later than the table.
        const quint64 available = mTrailer.table - pos;
        auto needBytes = [&](quint64 bytes) -> Failure {
            if (bytes > available)
                return {Verdict::Malformed, "object runs past the object area"};
            return {Verdict::Ok, nullptr};
        };
        auto needItems = [&](quint64 items, quint64 width) -> Failure {
            // Divides instead of multiplying, since items * width could overflow for a huge count.
            // With 10 bytes available and a width of 4, 2 items pass and 3 are refused.
            if (items > available / width)
                return {Verdict::TooLarge, "a count beyond the size of the file"};
            return {Verdict::Ok, nullptr};
        };
        Failure failure{Verdict::Ok, nullptr};
        switch (kind) {
        case 0x0: // only booleans: libplist makes nothing of null and fill bytes
            if (info != 0x8 && info != 0x9)
                return {Verdict::Malformed, "unsupported null or fill object"};
            break;
        case 0x1: // integer of 1, 2, 4, 8 or 16 bytes
            if (info > 4)
                return {Verdict::Malformed, "bad integer width"};
            // The marker holds the width as a power of two: info 3 means 8 bytes, info 4 means 16.
            failure = needBytes(quint64(1) << info);
            break;
        case 0x2: // real of 4 or 8 bytes
            if (info != 2 && info != 3)
                return {Verdict::Malformed, "bad real width"};
            failure = needBytes(quint64(1) << info);
            break;
        case 0x3: // date
            if (info != 3)
                return {Verdict::Malformed, "bad date width"};
            failure = needBytes(8);
            break;
        case 0x4: // data
            failure = needItems(count, 1);
            break;
        case 0x5: // ASCII string
            failure = needItems(count, 1);
            // The search reads count bytes, so it may run only after needItems has found them
            // inside the object area.
            if (failure.verdict == Verdict::Ok)
                mHoldsNul[index] = memchr(mBytes + pos, 0, count) != nullptr;
            break;
        case 0x6: // UTF-16 string
            failure = needItems(count, 2);
            // The count is in units of two bytes, and a NUL needs both to be zero: the bytes 00 41
            // are the letter A, not a NUL. The verdict is tested before the first read, for the
            // same reason as with ASCII strings.
            for (quint64 unit = 0; failure.verdict == Verdict::Ok && unit < count && !mHoldsNul[index];
                 ++unit)
                mHoldsNul[index] = mBytes[pos + 2 * unit] == 0 && mBytes[pos + 2 * unit + 1] == 0;
            break;
        case 0x8: // UID of 1, 2, 4 or 8 bytes
            // For a UID the marker holds the width less one: info 3 means 4 bytes.
            if (!isPowerOfTwoWidth(info + 1))
                return {Verdict::Malformed, "bad UID width"};
            failure = needBytes(info + 1);
            break;
        case 0xA: // array
            failure = needItems(count, mTrailer.refSize);
            mRefsAt[index] = pos;
            mRefCount[index] = count;
            break;
        case 0xD: // dictionary: the key references, then the value references
            // An entry takes two references. Three entries with 2-byte references need 12 bytes
            // and give an mRefCount of 6: slots 0 to 2 are keys, 3 to 5 their values.
            failure = needItems(count, 2 * quint64(mTrailer.refSize));
            mRefsAt[index] = pos;
            mRefCount[index] = 2 * count;
            break;
        default:
            return {Verdict::Malformed, "unsupported object type"};
        }
        // The arrays may be filled in even when the verdict is a failure. That does no harm as
        // long as callers give up on any verdict but Ok, as walk() does.
        mKind[index] = uchar(kind);
        return failure;
    }

    // Depth-first from the root with an explicit stack: finds reference
    // cycles, bounds the depth and sums the nodes of the tree the parse
    // will build (a shared object counts at every reference).
    Failure walk(quint64 root)
    {
        // One object on the current path, with the slot of the reference to follow next.
        struct Frame
        {
            quint64 index;
            quint64 next;
        };
        std::vector<Frame> stack;
        const quint64 maxNodes = quint64(mLimits.maxNodes);
        // Raised to at least 1 before the conversion, because a negative limit would become a huge
        // unsigned one.
        const quint64 maxDepth = quint64(qMax(1, mLimits.maxDepth));

        auto open = [&](quint64 index) -> Failure {
            // The root is at depth 1, so a limit of 64 allows 64 objects on the stack at once.
            if (stack.size() + 1 > maxDepth)
                return {Verdict::TooDeep, "nesting too deep"};
            // A child coming from the loop below has been parsed for its kind but still counts as
            // Unvisited, so it is parsed again here. Parsing must therefore go on giving the same
            // result when repeated.
            if (mState[index] == Unvisited) {
                const Failure failure = parseObject(index);
                if (failure.verdict != Verdict::Ok)
                    return failure;
            }
            mState[index] = Open;
            mNodes[index] = 1;
            mHeight[index] = 1;
            stack.push_back({index, 0});
            return {Verdict::Ok, nullptr};
        };
        // Adds a finished child to the object on top of the stack.
        auto addChild = [&](quint64 child) -> Failure {
            const quint64 parent = stack.back().index;
            // Ten references to one array of ten numbers add 11 nodes each, so the outer array
            // counts 111 however few bytes the file takes. Checking after each addition keeps both
            // terms within maxNodes, so the sum cannot overflow.
            mNodes[parent] += mNodes[child];
            if (mNodes[parent] > maxNodes)
                return {Verdict::TooLarge, "the list expands to too many nodes"};
            // Height counts levels, the object's own included: 1 for a number, 2 for an array of
            // numbers.
            mHeight[parent] = qMax(mHeight[parent], mHeight[child] + 1);
            return {Verdict::Ok, nullptr};
        };

        Failure failure = open(root);
        if (failure.verdict != Verdict::Ok)
            return failure;
        while (!stack.empty()) {
            // open() may grow the stack and move its frames, so this reference must not be used
            // after that call. The index is copied and the slot advanced beforehand.
            Frame &frame = stack.back();
            const quint64 index = frame.index;
            if (frame.next < mRefCount[index]) {
                const quint64 slot = frame.next++;
                // The read stays inside the object area because parseObject has checked that all
                // the references fit there.
                const quint64 child = readBigEndian(mBytes + mRefsAt[index] + slot * mTrailer.refSize, mTrailer.refSize);
                if (child >= mTrailer.count)
                    return {Verdict::Malformed, "reference outside the objects"};
                if (mState[child] == Open)
                    return {Verdict::Malformed, "an object contains itself"};
                // The kind and the NUL flag must be known before the key tests below, so the child
                // is parsed before it is opened.
                if (mState[child] == Unvisited) {
                    failure = parseObject(child);
                    if (failure.verdict != Verdict::Ok)
                        return failure;
                }
                // Keys fill the first half of a dictionary's slots. The second half, and an
                // array's slots, may refer to any supported kind.
                const bool isKey = mKind[index] == 0xD && slot < mRefCount[index] / 2;
                if (isKey && mKind[child] != 0x5 && mKind[child] != 0x6)
                    return {Verdict::Malformed, "a dictionary key that is not a string"};
                // libplist takes keys as C strings and stops (an assertion)
                // at one that holds a NUL character.
                if (isKey && mHoldsNul[child])
                    return {Verdict::Malformed, "a dictionary key holding a NUL character"};
                // A finished child is not walked again, which keeps the work in proportion to the
                // references in the file. Its stored height stands in for the walk: below 60 open
                // objects, a child of height 5 would reach depth 65 and is refused at a limit of
                // 64.
                if (mState[child] == Done) {
                    if (stack.size() + mHeight[child] > maxDepth)
                        return {Verdict::TooDeep, "nesting too deep"};
                    failure = addChild(child);
                } else {
                    // The child's nodes are added to the parent later, when the child itself is
                    // finished and popped.
                    failure = open(child);
                }
                if (failure.verdict != Verdict::Ok)
                    return failure;
                continue;
            }
            // The object is popped first, so that addChild finds its parent on top. The root has
            // no parent, and its removal ends the loop.
            mState[index] = Done;
            stack.pop_back();
            if (!stack.empty()) {
                failure = addChild(index);
                if (failure.verdict != Verdict::Ok)
                    return failure;
            }
        }
        return {Verdict::Ok, nullptr};
    }

    const uchar *mBytes;
    quint64 mSize;
    Limits mLimits;
    Trailer mTrailer;
    std::vector<quint8> mState;
    std::vector<quint64> mNodes;
    // Levels below and including the object; final once it is Done.
    std::vector<quint64> mHeight;
    std::vector<uchar> mKind;
    std::vector<uchar> mHoldsNul; // a string with a NUL character, refused as a key
    // Offset in the data of the first reference; meaningful only where mRefCount is not 0.
    std::vector<quint64> mRefsAt;
    // Stays 0 for objects other than arrays and dictionaries, which walk() therefore finishes as
    // soon as it sees them on top.
    std::vector<quint64> mRefCount;
};

// ---------------------------------------------------------------- XML

Failure checkXml(QByteArrayView data, const Limits &limits)
{
    enum Element
    {
        Plist,
        Dict,
        Array,
        Leaf
    };
    struct Frame
    {
        Element element;
        // Children started so far. In a dictionary an even number means a key comes next, an odd
        // one a value.
        int children = 0;
    };
    static const QStringList leaves{
        QStringLiteral("key"),  QStringLiteral("string"), QStringLiteral("integer"), QStringLiteral("real"),
        QStringLiteral("true"), QStringLiteral("false"),  QStringLiteral("data"),    QStringLiteral("date")};
    // The byte array borrows the data without copying it, so the data must stay in place until the
    // reader is gone.
    QXmlStreamReader reader(QByteArray::fromRawData(data.data(), data.size()));
    std::vector<Frame> stack;
    qint64 nodes = 0;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // libplist does not expand entities; a document that declares
            // some means something else than libplist would read.
            if (!reader.entityDeclarations().isEmpty())
                return {Verdict::Malformed, "entity declarations in a property list"};
            break;
        case QXmlStreamReader::EntityReference:
            // The reader turns predefined entities and character references into text itself; only
            // names it cannot resolve arrive here.
            return {Verdict::Malformed, "unknown entity in a property list"};
        case QXmlStreamReader::StartElement: {
            const QStringView name = reader.name();
            Element element;
            if (name == QLatin1String("plist"))
                element = Plist;
            else if (name == QLatin1String("dict"))
                element = Dict;
            else if (name == QLatin1String("array"))
                element = Array;
            else if (leaves.contains(name))
                element = Leaf;
            else
                return {Verdict::Malformed, "an element that is not part of a property list"};
            const bool isKey = name == QLatin1String("key");
            if (stack.empty()) {
                if (element != Plist || sawRoot)
                    return {Verdict::Malformed, "a property list must start with <plist>"};
                sawRoot = true;
            } else {
                Frame &parent = stack.back();
                switch (parent.element) {
                case Plist:
                    if (parent.children > 0 || element == Plist || isKey)
                        return {Verdict::Malformed, "<plist> holds one value"};
                    break;
                case Dict:
                    // With 0 children a key is due, with 1 a value, with 2 a key again; an element
                    // of the other sort is refused.
                    if (isKey != (parent.children % 2 == 0) || element == Plist)
                        return {Verdict::Malformed, "a dictionary must alternate keys and values"};
                    break;
                case Array:
                    if (isKey || element == Plist)
                        return {Verdict::Malformed, "a key or <plist> inside an array"};
                    break;
                case Leaf:
                    return {Verdict::Malformed, "an element inside a value"};
                }
                ++parent.children;
            }
            // The plist element takes a level too, so a limit of 64 leaves 63 for the value inside
            // it. Keys and the plist element also count as nodes.
            if (qint64(stack.size()) + 1 > limits.maxDepth)
                return {Verdict::TooDeep, "nesting too deep"};
            if (++nodes > limits.maxNodes)
                return {Verdict::TooLarge, "too many nodes"};
            stack.push_back({element});
            break;
        }
        case QXmlStreamReader::EndElement:
            // The reader reports an end only for an element it has started, and each start let
            // through was pushed, so the stack has a top here.
            if (stack.back().element == Dict && stack.back().children % 2 != 0)
                return {Verdict::Malformed, "a dictionary key without a value"};
            if (stack.back().element == Plist && stack.back().children != 1)
                return {Verdict::Malformed, "<plist> holds one value"};
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Whitespace between elements is only layout and passes; other text must stand
            // directly inside a leaf.
            if (!reader.isWhitespace() && (stack.empty() || stack.back().element != Leaf))
                return {Verdict::Malformed, "text outside a value"};
            break;
        default:
            break;
        }
    }
    // A syntax error or a cut-off document ends the loop like a normal end, so the error has to be
    // asked for here.
    if (reader.hasError() || !sawRoot)
        return {Verdict::Malformed, "not a well-formed property list"};
    return {Verdict::Ok, nullptr};
}

} // namespace

QVPlistGuard::Verdict QVPlistGuard::check(QByteArrayView data, const Limits &givenLimits, QString *reason)
{
    Limits limits = givenLimits;
    // A negative limit is treated like 0. For 100 bytes of data the limit becomes 1224 nodes.
    if (limits.maxNodes <= 0)
        limits.maxNodes = 2 * qint64(data.size()) + 1024;
    Failure failure;
    if (data.startsWith("bplist"))
        failure =
            BinaryCheck(reinterpret_cast<const uchar *>(data.data()), quint64(data.size()), limits).run();
    else
        failure = checkXml(data, limits);
    // A reason string passed in is overwritten on success too, with an empty one, so no old text
    // remains.
    if (reason)
        *reason = failure.reason ? QString::fromLatin1(failure.reason) : QString();
    return failure.verdict;
}

#!/usr/bin/env python3
"""Writes the keyed-archive fixtures of the platform tests.

platform-graph.bplist and platform-graph.xml follow the platform's public
keyed-archive structure by hand, with the classes and keys its own archiver
uses, so that the unarchiver is tested against archives it did not write.

platform-number-keys.bplist holds a dictionary with number keys, as the
platform writes them (a seed of the unarchiver's fuzz target).

probe.bplist holds the probe class of the tests with values of the right
types; malformed/ holds archives that must be refused with a clean error. A file
named "what=Code.ext" must fail with that QVArchiveException code. Files
without a code (inputs found by fuzzing) only have to fail cleanly.

Run it from anywhere; it rewrites the files beside it:
    python3 tests/data/archives/make_archives.py
"""
import os
import plistlib
import struct
from plistlib import UID

HERE = os.path.dirname(os.path.abspath(__file__))
MALFORMED = os.path.join(HERE, "malformed")

CHAINS = {
    "NSArray": ["NSArray", "NSObject"],
    "NSMutableArray": ["NSMutableArray", "NSArray", "NSObject"],
    "NSDictionary": ["NSDictionary", "NSObject"],
    "NSMutableDictionary": ["NSMutableDictionary", "NSDictionary", "NSObject"],
    "NSSet": ["NSSet", "NSObject"],
    "NSMutableString": ["NSMutableString", "NSString", "NSObject"],
    "NSMutableData": ["NSMutableData", "NSData", "NSObject"],
    "NSDate": ["NSDate", "NSObject"],
    "NSColor": ["NSColor", "NSObject"],
    "NSFont": ["NSFont", "NSObject"],
    "NSAttributedString": ["NSAttributedString", "NSObject"],
    "NSParagraphStyle": ["NSParagraphStyle", "NSObject"],
}


class Archive:
    """$objects with "$null" at index 0, one class dictionary per class."""

    def __init__(self):
        self.objects = ["$null"]
        self.classes = {}
        self.strings = {}

    def add(self, value):
        self.objects.append(value)
        return UID(len(self.objects) - 1)

    def string(self, text):
        # Strings are written once, as the platform does.
        if text not in self.strings:
            self.strings[text] = self.add(text)
        return self.strings[text]

    def cls(self, name, chain=None):
        if name not in self.classes:
            self.classes[name] = self.add({"$classname": name, "$classes": chain or CHAINS.get(name, [name, "NSObject"])})
        return self.classes[name]

    def obj(self, name, fields, chain=None):
        uid = self.add(None)  # the object comes before what it holds
        body = dict(fields)
        body["$class"] = self.cls(name, chain)
        self.objects[uid.data] = body
        return uid

    def array(self, uids, name="NSMutableArray"):
        return self.obj(name, {"NS.objects": list(uids)})

    def dictionary(self, pairs, name="NSDictionary"):
        return self.obj(name, {"NS.keys": [self.string(k) for k, _ in pairs], "NS.objects": [v for _, v in pairs]})

    def top(self, root, **extra):
        return {
            "$archiver": extra.get("archiver", "NSKeyedArchiver"),
            "$version": 100000,
            "$top": {"root": root},
            "$objects": self.objects,
        }


def write(name, data, folder=HERE):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def binary(plist):
    return plistlib.dumps(plist, fmt=plistlib.FMT_BINARY, sort_keys=False)


def xml(plist):
    """XML archives write each UID as a dictionary {"CF$UID": n}."""

    def convert(value):
        if isinstance(value, UID):
            return {"CF$UID": value.data}
        if isinstance(value, dict):
            return {k: convert(v) for k, v in value.items()}
        if isinstance(value, list):
            return [convert(v) for v in value]
        return value

    return plistlib.dumps(convert(plist), fmt=plistlib.FMT_XML, sort_keys=False)


# ------------------------------------------------------------ platform fixture


def platform_graph():
    a = Archive()
    root = a.add(None)
    pommes = a.string("Pommes")
    items = a.array(
        [
            pommes,
            a.obj("NSMutableString", {"NS.string": "Poires"}),
            pommes,
            a.array([a.dictionary([("a", a.add(1))])], name="NSArray"),
            a.obj("NSDate", {"NS.time": 600000000.5}),
        ]
    )
    helvetica = a.obj("NSFont", {"NSName": a.string("Helvetica"), "NSSize": 12.0, "NSfFlags": 16})
    red = a.obj("NSColor", {"NSColorSpace": 1, "NSRGB": b"1 0 0\x00"})
    paragraph = a.obj("NSParagraphStyle", {"NSAlignment": 2})
    runs = a.array(
        [
            a.dictionary([("NSFont", helvetica), ("NSColor", red)]),
            a.dictionary([("NSParagraphStyle", paragraph), ("NSColor", a.obj("NSColor", {"NSColorSpace": 3, "NSWhite": b"0.5\x00"}))]),
        ],
        name="NSArray",
    )
    fields = [
        ("title", a.obj("NSMutableString", {"NS.string": "Liste de courses é€"})),
        ("count", a.add(42)),
        ("negative", a.add(-7)),
        ("ratio", a.add(0.5)),
        ("done", a.add(True)),
        ("items", items),
        ("alias", items),
        ("tags", a.obj("NSSet", {"NS.objects": [a.string("rouge"), a.string("vert")]})),
        ("created", a.obj("NSDate", {"NS.time": -86400.0})),
        ("blob", a.obj("NSMutableData", {"NS.data": b"\x00\x01\x02"})),
        ("raw", a.add(b"abc")),
        ("colour", a.obj("NSColor", {"NSColorSpace": 2, "NSRGB": b"0.5 0.25 1 0.75\x00"})),
        ("grey", a.obj("NSColor", {"NSColorSpace": 3, "NSWhite": b"0.2\x00"})),
        ("font", helvetica),
        (
            "note",
            a.obj(
                "NSAttributedString",
                {"NSString": a.string("Hello world"), "NSAttributes": runs, "NSAttributeInfo": a.add(b"\x05\x00\x06\x01")},
            ),
        ),
        (
            "single",
            a.obj(
                "NSAttributedString",
                {"NSString": a.string("Bonjour"), "NSAttributes": a.dictionary([("NSFont", helvetica)])},
            ),
        ),
        ("empty", a.array([])),
        ("nested", a.dictionary([("inner", a.dictionary([("deeper", a.array([a.add(3.25)]))], name="NSMutableDictionary"))])),
    ]
    a.objects[root.data] = {
        "NS.keys": [a.string(k) for k, _ in fields],
        "NS.objects": [v for _, v in fields],
        "$class": a.cls("NSDictionary"),
    }
    return a.top(root)


# ------------------------------------------------------------ raw binary lists


def raw_bplist(objects, ref_size=1, offset_size=None, root=0, count=None, table=None, magic=b"bplist00"):
    """A binary list from already encoded objects; every field can be forged."""
    out = bytearray(magic)
    offsets = []
    for o in objects:
        offsets.append(len(out))
        out += o
    table_at = len(out)
    size = offset_size or (1 if table_at < 0x100 else 2 if table_at < 0x10000 else 4)
    for o in offsets:
        out += o.to_bytes(size, "big")
    out += bytes(6) + bytes([size, ref_size])
    out += struct.pack(">QQQ", len(objects) if count is None else count, root, table_at if table is None else table)
    return bytes(out)


def marker(kind, n):
    if n < 15:
        return bytes([kind | n])
    return bytes([kind | 15, 0x13]) + n.to_bytes(8, "big")


def refs(indexes, size=1):
    return b"".join(i.to_bytes(size, "big") for i in indexes)


def malformed_plists():
    valid = binary(platform_graph())
    write("truncated-half=NotAPropertyList.bplist", valid[: len(valid) // 2], MALFORMED)
    write("truncated-trailer=NotAPropertyList.bplist", valid[:-5], MALFORMED)
    write("empty=NotAPropertyList.bin", b"", MALFORMED)
    write("text=NotAPropertyList.txt", b"Liste de courses\n", MALFORMED)
    write("bad-magic=NotAPropertyList.bplist", b"bplist01" + valid[8:], MALFORMED)
    one = [marker(0xA0, 1) + refs([1]), b"\x09"]
    write("offset-table-outside=NotAPropertyList.bplist", raw_bplist(one, table=5000), MALFORMED)
    write("root-outside=NotAPropertyList.bplist", raw_bplist(one, root=7), MALFORMED)
    # References and offsets take from 1 to 8 bytes (the platform writes 3
    # for files and object counts between 64 K and 16 M); 9 is too many.
    write("reference-width-9=NotAPropertyList.bplist", raw_bplist([marker(0xA0, 1) + refs([1], 9), b"\x09"], ref_size=9), MALFORMED)
    write("reference-outside=NotAPropertyList.bplist", raw_bplist([marker(0xA0, 1) + refs([9]), b"\x09"]), MALFORMED)
    write("reference-cycle=NotAPropertyList.bplist", raw_bplist([marker(0xA0, 1) + refs([1]), marker(0xA0, 1) + refs([0])]), MALFORMED)
    write("key-not-string=NotAPropertyList.bplist", raw_bplist([marker(0xD0, 1) + refs([1, 1]), b"\x09"]), MALFORMED)
    write("null-object=NotAPropertyList.bplist", raw_bplist([marker(0xA0, 1) + refs([1]), b"\x00"]), MALFORMED)
    write("uid-width-3=NotAPropertyList.bplist", raw_bplist([marker(0xA0, 1) + refs([1]), b"\x82\x00\x00\x01"]), MALFORMED)
    write("huge-array-count=TooLarge.bplist", raw_bplist([marker(0xA0, 1 << 40) + refs([1, 1]), b"\x09"]), MALFORMED)
    write("huge-string-length=TooLarge.bplist", raw_bplist([marker(0x50, 1 << 32) + b"abc"]), MALFORMED)
    write("huge-object-count=TooLarge.bplist", raw_bplist(one, count=1 << 60), MALFORMED)
    # Nesting that libplist 2.2 follows by recursion: some hundred thousand
    # levels overflow its stack; the guard stops far earlier.
    depth = 5000
    deep = [marker(0xA0, 1) + refs([i + 1], 2) for i in range(depth - 1)] + [b"\x09"]
    write("deep-nesting=TooDeep.bplist", raw_bplist(deep, ref_size=2), MALFORMED)
    # A chain of arrays each holding the next one twice: libplist 2.2 parses
    # shared objects at every reference, 2^30 nodes from a few hundred bytes.
    bomb = [marker(0xA0, 2) + refs([i + 1, i + 1]) for i in range(29)] + [b"\x09"]
    write("shared-expansion=TooLarge.bplist", raw_bplist(bomb), MALFORMED)

    header = b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">'
    write("xml-deep=TooDeep.xml", header + b"<array>" * 1000 + b"</array>" * 1000 + b"</plist>", MALFORMED)
    write("xml-unclosed=NotAPropertyList.xml", header + b"<array><array><string>a</string>", MALFORMED)
    write(
        "xml-entity=NotAPropertyList.xml",
        b'<?xml version="1.0"?><!DOCTYPE plist [<!ENTITY e "x">]><plist><string>&e;</string></plist>',
        MALFORMED,
    )
    write("xml-key-in-array=NotAPropertyList.xml", header + b"<array><key>a</key></array></plist>", MALFORMED)
    write("xml-dangling-key=NotAPropertyList.xml", header + b"<dict><key>a</key></dict></plist>", MALFORMED)
    write("xml-unknown-element=NotAPropertyList.xml", header + b"<set><string>a</string></set></plist>", MALFORMED)


# ------------------------------------------------------------ malformed archives


def malformed_archives():
    def case(name, build):
        a = Archive()
        plist = build(a)
        write(name + ".bplist", binary(plist), MALFORMED)

    def simple(a):
        return a.top(a.array([a.string("x")]))

    case("not-a-dictionary=NotAnArchive", lambda a: [1, 2, 3])
    case("wrong-archiver=NotAnArchive", lambda a: dict(simple(a), **{"$archiver": "NSArchiver"}))
    case("archiver-not-string=NotAnArchive", lambda a: dict(simple(a), **{"$archiver": 5}))

    def without(key):
        def build(a):
            plist = simple(a)
            del plist[key]
            return plist

        return build

    case("missing-version=NotAnArchive", without("$version"))
    case("missing-top=NotAnArchive", without("$top"))
    case("missing-objects=NotAnArchive", without("$objects"))
    case("objects-not-array=NotAnArchive", lambda a: dict(simple(a), **{"$objects": {"a": 1}}))
    case("empty-objects=NotAnArchive", lambda a: dict(simple(a), **{"$objects": []}))
    case("top-not-dictionary=NotAnArchive", lambda a: dict(simple(a), **{"$top": [UID(1)]}))
    case("missing-root=NotAnArchive", lambda a: dict(simple(a), **{"$top": {"other": UID(1)}}))
    case("root-not-reference=BadValue", lambda a: dict(simple(a), **{"$top": {"root": 1}}))
    case("root-outside=BadReference", lambda a: dict(simple(a), **{"$top": {"root": UID(4000)}}))
    case("bad-uid-in-array=BadReference", lambda a: a.top(a.array([UID(999)])))

    def self_cycle(a):
        uid = a.array([])
        a.objects[uid.data]["NS.objects"] = [uid]
        return a.top(uid)

    case("array-contains-itself=BadReference", self_cycle)

    def two_cycle(a):
        first = a.array([])
        second = a.array([first])
        a.objects[first.data]["NS.objects"] = [second]
        return a.top(first)

    case("arrays-contain-each-other=BadReference", two_cycle)

    def dict_cycle(a):
        d = a.dictionary([])
        a.objects[d.data]["NS.keys"] = [a.string("me")]
        a.objects[d.data]["NS.objects"] = [d]
        return a.top(d)

    case("dictionary-contains-itself=BadReference", dict_cycle)

    def deep_uids(a):
        depth = 300
        uids = [a.array([]) for _ in range(depth)]
        for outer, inner in zip(uids, uids[1:]):
            a.objects[outer.data]["NS.objects"] = [inner]
        return a.top(uids[0])

    case("deep-objects=TooDeep", deep_uids)
    case("uid-as-object=BadValue", lambda a: a.top(a.add(UID(1))))
    case("array-as-object=BadValue", lambda a: a.top(a.add([1, 2])))

    def with_class(cls_ref):
        def build(a):
            a.string("x")
            return a.top(a.add({"NS.objects": [], "$class": cls_ref}))

        return build

    case("class-refers-to-string=BadReference", with_class(UID(1)))
    case("class-outside=BadReference", with_class(UID(500)))
    case("class-is-null=BadReference", with_class(UID(0)))
    case("class-not-reference=BadValue", with_class("NSArray"))
    case("object-without-class=BadValue", lambda a: a.top(a.add({"NS.objects": []})))
    case("class-without-name=BadValue", lambda a: a.top(a.add({"NS.objects": [], "$class": a.add({"$classes": ["NSArray"]})})))
    case(
        "classes-not-array=BadValue",
        lambda a: a.top(a.add({"NS.objects": [], "$class": a.add({"$classname": "NSArray", "$classes": "NSArray"})})),
    )
    case("unknown-class=UnknownClass", lambda a: a.top(a.obj("QVNoSuchClass", {"x": 1})))
    case("keys-and-values-unmatched=BadValue", lambda a: a.top(a.obj("NSDictionary", {"NS.keys": [a.string("a")], "NS.objects": []})))
    case("key-is-array=BadValue", lambda a: a.top(a.obj("NSDictionary", {"NS.keys": [a.array([])], "NS.objects": [a.string("v")]})))
    case("objects-not-list=BadValue", lambda a: a.top(a.obj("NSArray", {"NS.objects": a.string("x")})))
    case("objects-hold-integers=BadValue", lambda a: a.top(a.obj("NSArray", {"NS.objects": [1, 2]})))
    case("mutable-string-without-string=BadValue", lambda a: a.top(a.obj("NSMutableString", {})))
    case("mutable-string-of-number=BadValue", lambda a: a.top(a.obj("NSMutableString", {"NS.string": 5})))
    case("date-of-string=BadValue", lambda a: a.top(a.obj("NSDate", {"NS.time": "hier"})))
    case("date-not-a-number=BadValue", lambda a: a.top(a.obj("NSDate", {"NS.time": float("nan")})))
    case("date-far-away=BadValue", lambda a: a.top(a.obj("NSDate", {"NS.time": 1e300})))
    case("date-without-time=BadValue", lambda a: a.top(a.obj("NSDate", {})))
    case("colour-words=BadValue", lambda a: a.top(a.obj("NSColor", {"NSColorSpace": 1, "NSRGB": b"red green blue\x00"})))
    case("colour-two-components=BadValue", lambda a: a.top(a.obj("NSColor", {"NSColorSpace": 1, "NSRGB": b"1 0\x00"})))
    case("colour-infinite=BadValue", lambda a: a.top(a.obj("NSColor", {"NSColorSpace": 3, "NSWhite": b"inf\x00"})))
    case("colour-unknown-space=BadValue", lambda a: a.top(a.obj("NSColor", {"NSColorSpace": 9, "NSRGB": b"1 0 0\x00"})))
    case("colour-space-string=BadValue", lambda a: a.top(a.obj("NSColor", {"NSColorSpace": "1", "NSRGB": b"1 0 0\x00"})))
    case("colour-named-without-value=BadValue", lambda a: a.top(a.obj("NSColor", {"NSColorSpace": 6})))
    case("font-name-number=BadValue", lambda a: a.top(a.obj("NSFont", {"NSName": a.add(3), "NSSize": 12.0})))
    case("font-size-string=BadValue", lambda a: a.top(a.obj("NSFont", {"NSName": a.string("Times"), "NSSize": "12"})))

    def attributed(info, attributes=None, text="Hello world"):
        def build(a):
            font = a.obj("NSFont", {"NSName": a.string("Times"), "NSSize": 12.0})
            if attributes is None:
                runs = a.array([a.dictionary([("NSFont", font)])], name="NSArray")
            else:
                runs = attributes(a, font)
            fields = {"NSString": a.string(text), "NSAttributes": runs}
            if info is not None:
                fields["NSAttributeInfo"] = a.add(info)
            return a.top(a.obj("NSAttributedString", fields))

        return build

    case("runs-short=BadValue", attributed(b"\x05\x00"))
    case("runs-long=BadValue", attributed(b"\x05\x00\x07\x00"))
    case("runs-odd=BadValue", attributed(b"\x0b\x00\x01"))
    case("run-attributes-outside=BadReference", attributed(b"\x0b\x03"))
    case("run-length-overflow=TooLarge", attributed(b"\xff\xff\xff\xff\xff\xff\x00\x00"))
    case("run-truncated=BadValue", attributed(b"\x0b\x80"))
    case("attributes-not-dictionary=BadValue", attributed(None, lambda a, font: a.string("bold")))
    case("attribute-font-is-colour=BadValue", attributed(None, lambda a, font: a.dictionary([("NSFont", a.obj("NSColor", {"NSColorSpace": 3, "NSWhite": b"1\x00"}))])))
    case("attributed-without-string=BadValue", lambda a: a.top(a.obj("NSAttributedString", {})))

    # A registered class of the tests reading its values by type.
    def probe(**fields):
        def build(a):
            body = {}
            for key, value in fields.items():
                body[key] = value(a) if callable(value) else value
            return a.top(a.obj("QVArchiverProbe", body))

        return build

    case("probe-int-of-string=BadValue", probe(i="text"))
    case("probe-int-beyond-32-bits=BadValue", probe(i=1 << 40))
    case("probe-int-of-huge-real=BadValue", probe(i=1e30))
    case("probe-double-of-data=BadValue", probe(d=b"12"))
    case("probe-bool-of-string=BadValue", probe(b="YES"))
    case("probe-object-inline=BadValue", probe(o=5))
    case("probe-string-of-number=BadValue", probe(s=lambda a: a.add(5)))
    case("probe-string-of-array=BadValue", probe(s=lambda a: a.array([])))
    case("probe-array-of-dictionary=BadValue", probe(a=lambda a: a.dictionary([])))
    case("probe-dictionary-of-array=BadValue", probe(m=lambda a: a.array([])))
    case("probe-bytes-of-string=BadValue", probe(bytes="abc"))
    case("probe-data-of-string=BadValue", probe(data=lambda a: a.string("abc")))
    case("probe-object-outside=BadReference", probe(o=UID(77)))


def probe_archive():
    """The probe class of the tests with every key of the type it reads."""
    a = Archive()
    fields = {
        "i": 12,
        "d": 2.5,
        "b": True,
        "s": a.string("text"),
        "o": a.obj("NSDate", {"NS.time": 0.0}),
        "a": a.array([a.string("x")]),
        "m": a.dictionary([("k", a.add(1))]),
        "bytes": b"\x01",
        "data": a.add(b"\x02"),
    }
    return a.top(a.obj("QVArchiverProbe", fields))


def number_keys():
    """A dictionary as the platform's archiver writes one with number keys:
    NS.keys refer to number objects, one beside the string key "1"."""
    a = Archive()
    root = a.add(None)
    keys = [a.add(1), a.add(-2), a.add(2.5), a.add(True), a.string("1")]
    inner = a.obj("NSDictionary", {"NS.keys": [a.add(70000)], "NS.objects": [a.string("soixante-dix mille")]})
    values = [a.string("un"), a.string("moins deux"), a.string("deux et demi"), a.string("vrai"), inner]
    a.objects[root.data] = {"NS.keys": keys, "NS.objects": values, "$class": a.cls("NSDictionary")}
    return a.top(root)


def main():
    write("probe.bplist", binary(probe_archive()))
    write("platform-number-keys.bplist", binary(number_keys()))
    graph = platform_graph()
    write("platform-graph.bplist", binary(graph))
    write("platform-graph.xml", xml(graph))
    if os.path.isdir(MALFORMED):
        for name in os.listdir(MALFORMED):
            if "=" in name:  # generated; files without a code are kept
                os.remove(os.path.join(MALFORMED, name))
    malformed_plists()
    malformed_archives()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes the font fixtures of the font tests into the folder given as the first argument.

Small synthetic fonts (TrueType character maps, composites, contours that start off-curve, a
collection, CFF fonts with chosen charstrings, a CID-keyed CFF font, Type 1 programs) are built
here, glyph by glyph; the PFB and PFA forms of a Type 1 font of the fonts-urw-base35 package are
made from its plain font program.
"""
import os
import re
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent, GlyphCoordinates
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.ttCollection import TTCollection

OUT = sys.argv[1]
URW_T1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"


def path(name):
    return os.path.join(OUT, name)


# --- TrueType ------------------------------------------------------------------------------

def square(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x1, y0))
    pen.lineTo((x1, y1))
    pen.lineTo((x0, y1))
    pen.closePath()
    return pen.glyph()


def raw_glyph(points):
    """A one-contour simple glyph of (x, y, on) points in the order given."""
    g = Glyph()
    g.numberOfContours = 1
    g.coordinates = GlyphCoordinates([(x, y) for x, y, _ in points])
    g.flags = bytearray(1 if on else 0 for _, _, on in points)
    g.endPtsOfContours = [len(points) - 1]
    g.program = ttProgram.Program()
    g.program.fromBytecode(b"")
    return g


def composite(parts):
    """parts: (glyph name, dx, dy, scale or None)."""
    g = Glyph()
    g.numberOfContours = -1
    g.components = []
    for name, dx, dy, scale in parts:
        c = GlyphComponent()
        c.glyphName = name
        c.x, c.y = dx, dy
        c.flags = 0x4  # ROUND_XY_TO_GRID
        if scale is not None:
            c.transform = [[scale, 0], [0, scale]]
        g.components.append(c)
    return g


def truetype_font(glyphs, cmap, family="Fixture Sans", style="Regular", full=None,
                  advances=None):
    order = list(glyphs)
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    metrics = {}
    for name in order:
        metrics[name] = ((advances or {}).get(name, 600), 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": style,
                       "fullName": full or (family + " " + style)})
    fb.setupOS2()
    fb.setupPost()
    return fb


def table_offset(data, tag):
    num = struct.unpack(">H", data[4:6])[0]
    for i in range(num):
        rec = data[12 + 16 * i: 28 + 16 * i]
        if rec[:4] == tag:
            return struct.unpack(">II", rec[8:16])
    raise KeyError(tag)


def glyph_offset(data, font, name):
    """File offset of a glyph's data in a saved TrueType font."""
    gid = font.getGlyphID(name)
    loca_off, _ = table_offset(data, b"loca")
    glyf_off, _ = table_offset(data, b"glyf")
    long_loca = font["head"].indexToLocFormat == 1
    if long_loca:
        start = struct.unpack(">I", data[loca_off + 4 * gid: loca_off + 4 * gid + 4])[0]
    else:
        start = 2 * struct.unpack(">H", data[loca_off + 2 * gid: loca_off + 2 * gid + 2])[0]
    return glyf_off + start


def write_outline_font():
    glyphs = {
        ".notdef": square(0, 0, 10, 10),
        "space": Glyph(),
        "A": square(0, 0, 100, 100),
        # A contour starting with one control point, and one with two.
        "B": raw_glyph([(0, 100, 0), (100, 100, 1), (100, 0, 1), (0, 0, 1)]),
        "C": raw_glyph([(0, 100, 0), (100, 100, 0), (100, 0, 1), (0, 0, 1)]),
        # A composite with scale and offset, and one that nests it.
        "D": composite([("A", 100, 0, 0.5)]),
        "E": composite([("D", 0, 200, None), ("A", 0, 0, None)]),
        # Patched below: a composite that refers to itself, and two that refer to each other.
        "F": composite([("A", 0, 0, None)]),
        "G": composite([("A", 0, 0, None)]),
        "H": composite([("A", 0, 0, None)]),
        # Patched below: contour end points that decrease.
        "I": raw_glyph([(0, 0, 1), (10, 0, 1), (10, 10, 1), (0, 10, 1)]),
        "M": square(0, 0, 800, 700),
    }
    glyphs["I"].endPtsOfContours = [2, 3]
    glyphs["I"].numberOfContours = 2
    cmap = {ord(c): c for c in "ABCDEFGHIM"}
    cmap[32] = "space"
    cmap[13] = "space"
    fb = truetype_font(glyphs, cmap, advances={"M": 850, "A": 700, "space": 0})
    fb.font["hmtx"].metrics["space"] = (0, 0)
    fb.save(path("outline.ttf"))
    font = TTFont(path("outline.ttf"))
    data = bytearray(open(path("outline.ttf"), "rb").read())

    def set_component(name, target):
        at = glyph_offset(data, font, name) + 10 + 2  # after the header and the flags
        struct.pack_into(">H", data, at, font.getGlyphID(target))

    set_component("F", "F")
    set_component("G", "H")
    set_component("H", "G")
    at = glyph_offset(data, font, "I") + 10
    struct.pack_into(">HH", data, at, 2, 1)
    open(path("outline.ttf"), "wb").write(bytes(data))


def write_cmap_fonts():
    glyphs = {".notdef": square(0, 0, 10, 10), "A": square(0, 0, 100, 100),
              "B": square(0, 0, 200, 200), "eacute": square(0, 0, 300, 300),
              "Euro": square(0, 0, 400, 400), "M": square(0, 0, 500, 500)}
    def with_subtables(name, subtables):
        fb = truetype_font(glyphs, {65: "A"})
        cmap = newTable("cmap")
        cmap.tableVersion = 0
        cmap.tables = []
        for fmt, platform, encoding, mapping in subtables:
            t = CmapSubtable.newSubtable(fmt)
            t.platformID, t.platEncID, t.language = platform, encoding, 0
            t.cmap = mapping
            cmap.tables.append(t)
        fb.font["cmap"] = cmap
        fb.save(path(name))

    with_subtables("cmap0.ttf", [(0, 1, 0, {65: "A", 66: "B", 142: "eacute", 77: "M"})])
    with_subtables("cmap2.ttf", [(2, 3, 2, {65: "A", 77: "M", 0x8140: "B", 0x8141: "eacute"})])
    with_subtables("cmap4.ttf", [(4, 3, 1, {65: "A", 66: "B", 77: "M", 0xE9: "eacute",
                                             0x20AC: "Euro"})])
    with_subtables("cmap6.ttf", [(6, 3, 1, {65: "A", 66: "B", 67: "eacute", 68: "M"})])
    # A Unicode map beside a Macintosh map that disagrees with it.
    with_subtables("cmap_mixed.ttf", [(4, 0, 3, {65: "A", 0xE9: "eacute", 77: "M"}),
                                      (0, 1, 0, {65: "B", 142: "Euro", 77: "M"}),
                                      (4, 3, 1, {65: "A", 0xE9: "eacute", 77: "M"})])


def write_collection():
    def member(full, width):
        glyphs = {".notdef": square(0, 0, 10, 10), "A": square(0, 0, width, 100),
                  "M": square(0, 0, 500, 500)}
        fb = truetype_font(glyphs, {65: "A", 77: "M"}, full=full)
        name = path("member.ttf")
        fb.save(name)
        return TTFont(name)

    c = TTCollection()
    c.fonts = [member("Fixture Sans", 100), member("Fixture Sans Medium", 200),
               member("Fixture Serif Medium", 300)]
    c.save(path("collection.ttc"))
    os.remove(path("member.ttf"))


# --- CFF -----------------------------------------------------------------------------------

CS_OPS = {"hstem": [1], "vstem": [3], "vmoveto": [4], "rlineto": [5], "hlineto": [6],
          "vlineto": [7], "rrcurveto": [8], "callsubr": [10], "return": [11],
          "endchar": [14], "hstemhm": [18], "hintmask": [19], "cntrmask": [20],
          "rmoveto": [21], "hmoveto": [22], "vstemhm": [23], "rcurveline": [24],
          "rlinecurve": [25], "vvcurveto": [26], "hhcurveto": [27], "callgsubr": [29],
          "vhcurveto": [30], "hvcurveto": [31], "flex": [12, 35], "hflex": [12, 34],
          "hflex1": [12, 36], "flex1": [12, 37], "add": [12, 10], "div": [12, 12]}


def cs_number(v):
    if isinstance(v, float):
        return bytes([255]) + struct.pack(">i", int(round(v * 65536)))
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        v -= 108
        return bytes([(v >> 8) + 247, v & 0xFF])
    if -1131 <= v <= -108:
        v = -v - 108
        return bytes([(v >> 8) + 251, v & 0xFF])
    return bytes([28]) + struct.pack(">h", v)


def charstring(tokens):
    out = b""
    for t in tokens:
        if isinstance(t, (bytes, bytearray)):
            out += t  # raw bytes (hint masks)
        elif isinstance(t, str):
            out += bytes(CS_OPS[t])
        else:
            out += cs_number(t)
    return out


def dict_int(v):
    return bytes([29]) + struct.pack(">i", v)  # fixed size, so offsets can be patched


def dict_real(text):
    nibbles = []
    for ch in text.replace("E-", "e"):
        nibbles.append({".": 0xA, "E": 0xB, "e": 0xC, "-": 0xE}.get(ch, None)
                       if not ch.isdigit() else int(ch))
    nibbles.append(0xF)
    if len(nibbles) % 2:
        nibbles.append(0xF)
    return bytes([30]) + bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles), 2))


def index(items):
    if not items:
        return b"\x00\x00"
    offsets = [1]
    for item in items:
        offsets.append(offsets[-1] + len(item))
    return (struct.pack(">HB", len(items), 4) + b"".join(struct.pack(">I", o) for o in offsets)
            + b"".join(items))


def cff_table(name, glyphs, local_subrs=None, global_subrs=None, matrix=None, cid=None):
    """glyphs: charstrings by glyph index. cid: (font DICT subrs lists, FDSelect ranges)."""
    strings = [b"Adobe", b"Identity"] if cid else []

    def build(offsets):
        top = b""
        if cid:
            top += dict_int(391) + dict_int(392) + dict_int(0) + bytes([12, 30])
        if matrix:
            top += b"".join(dict_real(m) for m in matrix) + bytes([12, 7])
        top += dict_int(offsets["charstrings"]) + bytes([17])
        if local_subrs is not None:
            top += dict_int(offsets["private_size"]) + dict_int(offsets["private"]) + bytes([18])
        if cid:
            top += dict_int(offsets["fdarray"]) + bytes([12, 36])
            top += dict_int(offsets["fdselect"]) + bytes([12, 37])
        data = bytes([1, 0, 4, 4]) + index([name]) + index([top]) + index(strings)
        data += index(global_subrs or [])
        offsets["charstrings"] = len(data)
        data += index(glyphs)
        if local_subrs is not None:
            private = dict_int(0) + bytes([19])
            offsets["private"] = len(data)
            offsets["private_size"] = len(private)
            private = dict_int(len(private)) + bytes([19])
            data += private + index(local_subrs)
        if cid:
            fd_subrs, ranges = cid
            fd_privates = []
            for subrs in fd_subrs:
                private = dict_int(0) + bytes([19])
                private = dict_int(len(private)) + bytes([19])
                fd_privates.append((private, index(subrs)))
            fd_dicts = []
            base = len(data)
            # The font DICTs' sizes do not depend on the offsets they hold.
            sizes = [len(p) for p, _ in fd_privates]
            fd_index_len = len(index([dict_int(0) + dict_int(0) + bytes([18])] * len(fd_subrs)))
            at = base + fd_index_len
            for (private, subrs_index), size in zip(fd_privates, sizes):
                fd_dicts.append(dict_int(size) + dict_int(at) + bytes([18]))
                at += len(private) + len(subrs_index)
            offsets["fdarray"] = base
            data += index(fd_dicts)
            for private, subrs_index in fd_privates:
                data += private + subrs_index
            offsets["fdselect"] = len(data)
            data += bytes([3]) + struct.pack(">H", len(ranges))
            for first, fd in ranges:
                data += struct.pack(">HB", first, fd)
            data += struct.pack(">H", len(glyphs))
        return data

    offsets = {"charstrings": 0, "private": 0, "private_size": 0, "fdarray": 0, "fdselect": 0}
    build(offsets)
    return build(offsets)


def patched(data, pattern, replacement):
    """data with the one match of the regular expression pattern replaced."""
    matches = list(re.finditer(pattern, data, re.DOTALL))
    assert len(matches) == 1, pattern
    return data[:matches[0].start()] + replacement + data[matches[0].end():]


def cff_font(file_name, name, order, cmap, cff, advances=None):
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupCFF(name, {"FullName": name}, {g: None for g in order} and
                {g: _empty_t2() for g in order}, {})
    fb.setupHorizontalMetrics({g: ((advances or {}).get(g, 600), 0) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": name, "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.font.recalcBBoxes = False
    table = DefaultTable("CFF ")
    table.data = cff
    fb.font["CFF "] = table
    fb.font.save(path(file_name))


def _empty_t2():
    from fontTools.misc.psCharStrings import T2CharString
    c = T2CharString()
    c.program = ["endchar"]
    return c


def write_cff_fonts():
    order = [".notdef", "A", "B", "C", "D", "E", "F", "G", "M", "H", "I"]
    cmap = {ord(c): c for c in "ABCDEFGMHI"}
    mask = bytes([0xF8])
    glyphs = [
        charstring(["endchar"]),
        # A: the width 500 before rmoveto is dropped.
        charstring([500, 100, 0, "rmoveto", 0, 200, "rlineto", "endchar"]),
        # B: two declared stems and three implicit ones: the mask takes one byte.
        charstring([0, 10, 20, 10, "hstemhm", 0, 10, 20, 10, 40, 10, "hintmask", mask,
                    0, 0, "rmoveto", 100, 0, "rlineto", 0, 100, "rlineto", "endchar"]),
        # C: callsubr -107 runs local subroutine 0.
        charstring([-107, "callsubr", "endchar"]),
        # D: fractions add up before they are rounded.
        charstring([0.25, 0.25, "rmoveto", 10.25, 0.25, "rlineto", 0.25, 10.25, "rlineto",
                    "endchar"]),
        # E: a flex is two curves.
        charstring([0, 0, "rmoveto", 10, 20, 10, 20, 10, 0, 10, 0, 10, -20, 10, -20, 50,
                    "flex", "endchar"]),
        # F: a global subroutine, then curves of several forms.
        charstring([-107, "callgsubr", 10, 20, 30, 40, "vhcurveto", 5, 10, 15, 20, 25,
                    "hhcurveto", "endchar"]),
        # G: hstem width rule with an odd count.
        charstring([300, 0, 10, "hstem", 0, 0, "rmoveto", 50, 0, "rlineto", "endchar"]),
        charstring([0, 0, "rmoveto", 500, 0, "rlineto", 0, 500, "rlineto", "endchar"]),
        # H: two declared stems and three implicit ones before a cntrmask, as before a hintmask.
        charstring([0, 10, 20, 10, "hstemhm", 0, 10, 20, 10, 40, 10, "cntrmask", mask,
                    0, 0, "rmoveto", 100, 0, "rlineto", 0, 100, "rlineto", "endchar"]),
        # I: five stems at the first hintmask, four implicit ones before a later cntrmask: the
        # mask takes two bytes, and its second (5, rlineto as an operator) must be skipped.
        charstring([0, 10, 20, 10, "hstemhm", 0, 10, 20, 10, 40, 10, "hintmask", mask,
                    0, 0, "rmoveto", 100, 0, "rlineto", 50, 10, 70, 10, 90, 10, 110, 10,
                    "cntrmask", bytes([0xFF, 5]), 0, 100, "rlineto", "endchar"]),
    ]
    local = [charstring([0, 0, "rmoveto", 30, 0, "rlineto", 0, 30, "rlineto", "return"])]
    local += [charstring(["return"])] * 99
    global_subrs = [charstring([0, 0, "rmoveto", 7, 0, "rlineto", 0, 7, "rlineto", "return"])]
    cff = cff_table(b"FixtureCFF", glyphs, local_subrs=local, global_subrs=global_subrs)
    cff_font("cff_ops.otf", "FixtureCFF", order, cmap, cff)
    open(path("cff_ops.cff"), "wb").write(cff)

    matrix = cff_table(b"FixtureHalf", glyphs, local_subrs=local, global_subrs=global_subrs,
                       matrix=["0.0005", "0", "0", "0.0005", "0", "0"])
    cff_font("cff_matrix.otf", "FixtureHalf", order, cmap, matrix)

    # CID-keyed: glyphs 0 and 1 use font DICT 0, glyphs 2 and 3 font DICT 1; each DICT's local
    # subroutine 0 draws a square of its own size.
    cid_glyphs = [charstring(["endchar"])] + [charstring([-107, "callsubr", "endchar"])] * 3
    fd0 = [charstring([0, 0, "rmoveto", 100, 0, "rlineto", 0, 100, "rlineto", "return"])]
    fd1 = [charstring([0, 0, "rmoveto", 200, 0, "rlineto", 0, 200, "rlineto", "return"])]
    cid = cff_table(b"FixtureCID", cid_glyphs, cid=([fd0, fd1], [(0, 0), (2, 1)]))
    cff_font("cff_cid.otf", "FixtureCID", [".notdef", "A", "B", "C"],
             {65: "A", 66: "B", 67: "C"}, cid)
    open(path("cff_cid.cff"), "wb").write(cid)

    # DICT numbers far outside any offset, each written in the five bytes of the number it
    # replaces: the CharStrings offset of the Top DICT (after a 0), the Subrs offset of the
    # Private DICT (of size 6) and the Private DICT offset of the first font DICT (the one that
    # follows the FDArray's last offset, 23).
    top = patched(cff, rb"\x1d....\x11", bytes([139]) + dict_real("1E30") + bytes([17]))
    private = patched(cff, rb"\x1d\x00\x00\x00\x06\x13", dict_real("1.3E21") + bytes([19]))
    fd = patched(cid, rb"\x00\x00\x00\x17\x1d\x00\x00\x00\x06\x1d....\x12",
                 bytes([0, 0, 0, 23]) + dict_int(6) + dict_real("-1.3E21") + bytes([18]))
    for name, data in (("cff_top_range.cff", top), ("cff_private_range.cff", private),
                       ("cff_fd_range.cff", fd)):
        open(path(name), "wb").write(data)


# --- Type 1 --------------------------------------------------------------------------------

T1_OPS = {"hstem": [1], "vstem": [3], "vmoveto": [4], "rlineto": [5], "hlineto": [6],
          "vlineto": [7], "rrcurveto": [8], "closepath": [9], "callsubr": [10], "return": [11],
          "hsbw": [13], "endchar": [14], "rmoveto": [21], "hmoveto": [22], "vhcurveto": [30],
          "hvcurveto": [31], "dotsection": [12, 0], "seac": [12, 6], "sbw": [12, 7],
          "div": [12, 12], "callothersubr": [12, 16], "pop": [12, 17],
          "setcurrentpoint": [12, 33]}


def t1_number(v):
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        v -= 108
        return bytes([(v >> 8) + 247, v & 0xFF])
    if -1131 <= v <= -108:
        v = -v - 108
        return bytes([(v >> 8) + 251, v & 0xFF])
    return bytes([255]) + struct.pack(">i", v)


def t1_charstring(tokens):
    return b"".join(bytes(T1_OPS[t]) if isinstance(t, str) else t1_number(t) for t in tokens)


def encrypt(data, key, lead=b"\x00\x00\x00\x00"):
    r = key
    out = bytearray()
    for b in lead + data:
        c = b ^ (r >> 8)
        r = ((c + r) * 52845 + 22719) & 0xFFFF
        out.append(c)
    return bytes(out)


def type1_private(glyphs, subrs, len_iv=4):
    """The private part of a Type 1 program before its encryption."""
    def cs(data):
        return data if len_iv < 0 else encrypt(data, 4330)
    private = b"dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}def\n"
    private += b"/ND{noaccess def}def\n/NP{noaccess put}def\n"
    private += b"/lenIV %d def\n" % len_iv
    private += b"/Subrs %d array\n" % len(subrs)
    for i, s in enumerate(subrs):
        data = cs(t1_charstring(s))
        private += b"dup %d %d RD " % (i, len(data)) + data + b" NP\n"
    private += b"ND\n2 index /CharStrings %d dict dup begin\n" % len(glyphs)
    for name, tokens in glyphs:
        data = cs(t1_charstring(tokens))
        private += b"/%s %d RD " % (name.encode(), len(data)) + data + b" ND\n"
    private += b"end\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\n"
    private += b"mark currentfile closefile\n"
    return private


def type1_program(glyphs, subrs, encoding="/Encoding StandardEncoding def\n",
                  matrix="[0.001 0 0 0.001 0 0]", len_iv=4):
    private = type1_private(glyphs, subrs, len_iv)
    clear = ("%!PS-AdobeFont-1.0: Fixture 001\n12 dict begin\n/FontName /Fixture def\n"
             "/FontMatrix " + matrix + " readonly def\n" + encoding +
             "currentdict end\ncurrentfile eexec\n").encode()
    trailer = b"\n" + (b"0" * 64 + b"\n") * 8 + b"cleartomark\n"
    return clear, encrypt(private, 55665), trailer


def pfa(clear, binary, trailer, upper=False):
    text = binary.hex()
    if upper:
        text = text.upper()
    lines = "\n".join(text[i:i + 64] for i in range(0, len(text), 64))
    return clear + lines.encode() + trailer


def pfb(clear, binary, trailer):
    out = b""
    for kind, data in ((1, clear), (2, binary), (1, trailer)):
        out += bytes([128, kind]) + struct.pack("<I", len(data)) + data
    return out + bytes([128, 3])


FLEX_SUBRS = [
    [3, 0, "callothersubr", "pop", "pop", "setcurrentpoint", "return"],
    [0, 1, "callothersubr", "return"],
    [0, 2, "callothersubr", "return"],
    ["return"],
    [0, 0, "rmoveto", 40, 0, "rlineto", 0, 40, "rlineto", -40, 0, "rlineto", "closepath",
     "return"],
]

T1_GLYPHS = [
    ("A", [20, 600, "hsbw", 0, 0, "rmoveto", 100, 0, "rlineto", 0, 100, "rlineto", -100, 0,
           "rlineto", "closepath", "endchar"]),
    ("B", [0, 1667, 3, "div", "hsbw", 4, "callsubr", "endchar"]),
    # A flex: 1 callsubr, seven points each marked with 2 callsubr, then 50 x y 0 callsubr.
    ("C", [0, 500, "hsbw", 0, 0, "rmoveto", 1, "callsubr",
           10, 0, "rmoveto", 2, "callsubr", 10, 20, "rmoveto", 2, "callsubr",
           10, 0, "rmoveto", 2, "callsubr", 10, 0, "rmoveto", 2, "callsubr",
           10, 0, "rmoveto", 2, "callsubr", 10, -20, "rmoveto", 2, "callsubr",
           10, 0, "rmoveto", 2, "callsubr", 50, 60, 0, 0, "callsubr", 0, 0, "rlineto",
           "closepath", "endchar"]),
    ("acute", [200, 300, "hsbw", 0, 500, "rmoveto", 50, 0, "rlineto", 0, 50, "rlineto",
               "closepath", "endchar"]),
    ("caron", [100, 300, "hsbw", 0, 600, "rmoveto", 20, 0, "rlineto", 0, 20, "rlineto",
               "closepath", "endchar"]),
    ("S", [10, 500, "hsbw", 0, 0, "rmoveto", 30, 0, "rlineto", 0, 30, "rlineto", "closepath",
           "endchar"]),
    # Accented characters: A with acute (standard code 194), S with caron (207), an accent
    # that the code page 1252 vector does not name.
    ("Aacute", [20, 600, "hsbw", 200, 150, 80, 65, 194, "seac"]),
    ("Scaron", [10, 500, "hsbw", 100, 5, 6, 83, 207, "seac"]),
    ("M", [0, 900, "hsbw", 0, 0, "rmoveto", 800, 0, "rlineto", 0, 700, "rlineto", "closepath",
           "endchar"]),
    ("quoteright", [0, 200, "hsbw", 0, 0, "rmoveto", 10, 0, "rlineto", 0, 10, "rlineto",
                    "closepath", "endchar"]),
    ("quotesingle", [0, 250, "hsbw", 0, 0, "rmoveto", 20, 0, "rlineto", 0, 20, "rlineto",
                     "closepath", "endchar"]),
]


def write_type1_fonts():
    clear, binary, trailer = type1_program(T1_GLYPHS, FLEX_SUBRS)
    open(path("synth.pfb"), "wb").write(pfb(clear, binary, trailer))
    open(path("synth.pfa"), "wb").write(pfa(clear, binary, trailer, upper=True))
    open(path("synth.t1"), "wb").write(clear + binary + trailer)

    clear, binary, trailer = type1_program(T1_GLYPHS, FLEX_SUBRS, len_iv=-1)
    open(path("plain.pfa"), "wb").write(pfa(clear, binary, trailer))
    # The same private part unencrypted, an input of the private part's fuzz target.
    open(path("private.bin"), "wb").write(type1_private(T1_GLYPHS, FLEX_SUBRS, len_iv=-1))

    clear, binary, trailer = type1_program(T1_GLYPHS, FLEX_SUBRS,
                                           matrix="[0.002 0 0 0.002 0 0]")
    open(path("matrix.pfa"), "wb").write(pfa(clear, binary, trailer))

    encoding = ("/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
                "dup 65 /A put\ndup 66/M put\nreadonly def\n")
    clear, binary, trailer = type1_program(T1_GLYPHS, FLEX_SUBRS, encoding=encoding)
    open(path("encoding.pfa"), "wb").write(pfa(clear, binary, trailer))

    # Fonts without the vector's names of the no-break space (160) and the soft hyphen (173):
    # one with the standard vector, one with a vector of its own.
    def blank(name, width):
        return (name, [0, width, "hsbw", "endchar"])

    clear, binary, trailer = type1_program(
        [blank("space", 250), blank("hyphen", 333), blank("sfthyphen", 334),
         blank("uni00AD", 335)], [])
    open(path("stand_in.pfa"), "wb").write(pfa(clear, binary, trailer))
    encoding = ("/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
                "dup 160 /nbspace put\ndup 173 /sfthyphen put\nreadonly def\n")
    clear, binary, trailer = type1_program(
        [blank("space", 250), blank("uni00A0", 251), blank("hyphen", 333)], [],
        encoding=encoding)
    open(path("stand_in_own.pfa"), "wb").write(pfa(clear, binary, trailer))

    # Numbers at the edge of the 32-bit range where the interpreter adds them: the reference
    # point of a flex (A) and the accent offset of an accented character (A acute).
    big = 2 ** 31 - 1
    flex = [0, 0, "rmoveto", 1, "callsubr", big, 0, "rmoveto", 2, "callsubr", big, 20,
            "rmoveto", 2, "callsubr"]
    flex += [10, 0, "rmoveto", 2, "callsubr"] * 5 + [50, 60, 0, 0, "callsubr", "endchar"]
    triangle = [0, 0, "rmoveto", 50, 0, "rlineto", 0, 50, "rlineto", "closepath", "endchar"]
    extreme = [("A", [0, 500, "hsbw"] + flex), ("acute", [0, 300, "hsbw"] + triangle),
               ("B", [0, 300, "hsbw"] + triangle),
               ("Aacute", [20, 600, "hsbw", 200, big, big, 66, 194, "seac"])]
    clear, binary, trailer = type1_program(extreme, FLEX_SUBRS)
    open(path("extreme.pfa"), "wb").write(pfa(clear, binary, trailer))
    # A FontMatrix whose numbers are no plausible scale.
    for name, matrix in (("nan_matrix.pfa", "[nan 0 0 0.001 0 0]"),
                         ("huge_matrix.pfa", "[1e308 -1e308 1e308 0.001 0 0]")):
        clear, binary, trailer = type1_program(extreme[1:3], [], matrix=matrix)
        open(path(name), "wb").write(pfa(clear, binary, trailer))

    # The PFB and PFA forms of a font of the system.
    program = open(URW_T1, "rb").read()
    start = program.index(b"eexec") + len(b"eexec")
    while program[start:start + 1] in (b"\r", b"\n", b" "):
        start += 1
    end = program.rindex(b"cleartomark")
    while program[end - 1:end] in (b"0", b"\r", b"\n"):
        end -= 1
    clear, binary, trailer = program[:start], program[start:end], program[end:]
    open(path("urw.pfb"), "wb").write(pfb(clear, binary, trailer))
    open(path("urw.pfa"), "wb").write(pfa(clear, binary, trailer))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_outline_font()
    write_cmap_fonts()
    write_collection()
    write_cff_fonts()
    write_type1_fonts()
    open(path("stamp"), "w").write("ok\n")


if __name__ == "__main__":
    main()

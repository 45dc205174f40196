#!/usr/bin/python3
"""The outside DXF reader of the tests (Debian's python3-ezdxf).

check.py FILE         reads FILE strictly, audits it and prints what it read
                      as one JSON object on its last line.
check.py FILE FILE... the same for each, as {"files": {FILE: answer}}.
check.py compare ORIGINAL COPY
                      compares every entity's attributes (attributes.py).
check.py make FOLDER  writes one small DXF file per entity kind and version
                      into FOLDER (and one with every kind), and prints their
                      names and what each holds as JSON.
check.py make-kinds FOLDER
                      writes one R2018 drawing in metres per drafting kind
                      (hatches of every pattern source among them) and a
                      picture, and prints their names as JSON.
"""
import io
import json
import os
import struct
import sys
import zlib

import ezdxf
from ezdxf import recover


def point(p):
    return [round(float(v), 9) for v in p]


def attribute(e, name, default):
    """The attribute, or the default for entities ezdxf keeps as tags only."""
    try:
        return e.dxf.get(name, default)
    except ezdxf.DXFAttributeError:
        return default


def edge_ends(edge):
    """Where a hatch edge starts and ends (a spline given by fit points alone starts and ends at them)."""
    if type(edge).__name__ == "SplineEdge" and not len(edge.control_points):
        return point(edge.fit_points[0]) + point(edge.fit_points[-1])
    return point(edge.start_point) + point(edge.end_point)


# The layers of each heavy polyline's vertices by the polyline's handle, of the file read last.
VERTEX_LAYERS = {}


def describe(e):
    d = {"type": e.dxftype(), "handle": attribute(e, "handle", ""),
         "layer": attribute(e, "layer", "0"), "color": attribute(e, "color", 256),
         "linetype": attribute(e, "linetype", "BYLAYER")}
    # A lineweight and a true colour where the entity has them.
    if attribute(e, "lineweight", -1) != -1:
        d["lineweight"] = attribute(e, "lineweight", -1)
    if attribute(e, "true_color", None) is not None:
        # The colour index beside it is only what readers without true colours show.
        d["trueColor"] = attribute(e, "true_color", None)
        del d["color"]
    t = e.dxftype()
    if t == "LINE":
        d["points"] = [point(e.dxf.start), point(e.dxf.end)]
    elif t in ("CIRCLE", "ARC"):
        d["points"] = [point(e.dxf.center)]
        d["radius"] = e.dxf.radius
        if t == "ARC":
            d["angles"] = [e.dxf.start_angle, e.dxf.end_angle]
    elif t == "POINT":
        d["points"] = [point(e.dxf.location)]
    elif t in ("TEXT", "MTEXT", "ATTRIB", "ATTDEF"):
        d["points"] = [point(e.dxf.insert)]
        d["text"] = e.dxf.text if t != "MTEXT" else e.text
        # How it stands: its angle in degrees, and for a line of text the
        # mirror flags (2 backward, 4 upside down) and, when it is not left
        # on the base line, the alignment point.
        d["rotation"] = e.get_rotation() if t == "MTEXT" else attribute(e, "rotation", 0.0)
        if t != "MTEXT":
            d["generation"] = attribute(e, "text_generation_flag", 0)
            if attribute(e, "halign", 0) or attribute(e, "valign", 0):
                d["alignPoint"] = point(attribute(e, "align_point", e.dxf.insert))
        if t == "MTEXT" and e.has_columns:
            c = e.columns
            d["columns"] = [int(c.column_type), c.count, c.width, c.gutter_width, c.auto_height, list(c.heights),
                            c.defined_height]
    elif t == "LWPOLYLINE":
        d["points"] = [point(p[:2]) for p in e.get_points()]
        d["closed"] = e.closed
        d["widths"] = [[p[2], p[3]] for p in e.get_points("xyse")]
        d["thickness"] = attribute(e, "thickness", 0.0)
    elif t == "POLYLINE" and e.is_poly_face_mesh:
        d["points"] = [point(v.dxf.location) for v in e.vertices if v.is_poly_face_mesh_vertex]
        d["faces"] = [[v.dxf.get(n, 0) for n in ("vtx0", "vtx1", "vtx2", "vtx3")] for v in e.vertices
                      if v.is_face_record]
    elif t == "POLYLINE" and e.is_polygon_mesh:
        d["points"] = [point(v.dxf.location) for v in e.vertices]
        d["size"] = [e.dxf.m_count, e.dxf.n_count]
        d["closed"] = [e.is_m_closed, e.is_n_closed]
    elif t == "POLYLINE":
        d["points"] = [point(v.dxf.location) for v in e.vertices]
        # The vertices' layers where one is not the polyline's (as read: ezdxf's audit moves them).
        layers = VERTEX_LAYERS.get(d["handle"], [])
        if any(layer != d["layer"] for layer in layers):
            d["vertexLayers"] = layers
    elif t == "INSERT":
        d["name"] = e.dxf.name
        d["points"] = [point(e.dxf.insert)]
        d["scale"] = [e.dxf.xscale, e.dxf.yscale, e.dxf.zscale]
        d["rotation"] = e.dxf.rotation
        d["attribs"] = [[a.dxf.tag, a.dxf.text] for a in e.attribs]
        if e.dxf.get("row_count", 1) > 1 or e.dxf.get("column_count", 1) > 1:
            d["grid"] = [e.dxf.get("row_count", 1), e.dxf.get("column_count", 1),
                         e.dxf.get("row_spacing", 0.0), e.dxf.get("column_spacing", 0.0)]
    elif t == "ELLIPSE":
        d["points"] = [point(e.dxf.center), point(e.dxf.major_axis)]
        d["ratio"] = e.dxf.ratio
    elif t == "SPLINE":
        # A spline given by fit points by those (its control points are the reader's to work out).
        d["points"] = [point(p) for p in (e.fit_points if len(e.fit_points) else e.control_points)]
        d["degree"] = e.dxf.degree
    elif t in ("3DFACE", "SOLID", "TRACE"):
        d["points"] = [point(e.dxf.get(n)) for n in ("vtx0", "vtx1", "vtx2", "vtx3") if e.dxf.hasattr(n)]
        if t == "3DFACE":
            d["invisible"] = e.dxf.get("invisible", 0)
    elif t == "HATCH":
        d["paths"] = len(e.paths)
        d["pattern"] = e.dxf.pattern_name
        d["boundaries"] = [[point(v) for v in p.vertices] if hasattr(p, "vertices") else
                           [[type(edge).__name__] + edge_ends(edge) for edge in p.edges] for p in e.paths]
    elif t == "LEADER":
        d["points"] = [point(v) for v in e.vertices]
    elif t == "DIMENSION":
        # The points of its kind, its type (the bit of its own block left
        # out) and what it measures.
        kind = e.dimtype
        names = DIMENSION_POINTS.get(kind, ("defpoint",))
        d["points"] = [point(e.dxf.get(n, (0, 0, 0))) for n in names]
        d["dimtype"] = e.dxf.dimtype & ~32
        if kind == 0:
            d["angle"] = round(e.dxf.get("angle", 0.0), 9)
        m = e.get_measurement()
        d["measurement"] = point(m) if hasattr(m, "x") else round(float(m), 9)
        d["block"] = e.dxf.get("geometry", "")
        d["dimstyle"] = e.dxf.get("dimstyle", "")
    elif t == "MESH":
        data = e.get_data()
        d["points"] = [point(v) for v in data.vertices]
        d["faces"] = [list(f) for f in data.faces]
        # The creases that are there, by their edges whichever way round.
        d["creases"] = sorted([sorted(edge) + [c] for edge, c in zip(data.edges, data.edge_crease_values) if c])
        d["level"] = e.dxf.subdivision_levels
    elif t == "IMAGE":
        d["points"] = [point(e.dxf.insert)]
        d["size"] = point(e.dxf.image_size)
        d["image"] = e.image_def.dxf.filename if e.image_def else ""
        d["imageSize"] = point(e.image_def.dxf.image_size) if e.image_def else []
        d["clip"] = [point(v) for v in e.boundary_path] if e.dxf.get("clipping", 0) else []
    elif t == "MULTILEADER":
        # The style by its name; what the handle names otherwise.
        style = e.doc.entitydb.get(e.dxf.get("style_handle", "0"))
        d["style"] = "" if style is None else style.dxf.name if style.dxftype() == "MLEADERSTYLE" else style.dxftype()
    proxy = getattr(e, "proxy_graphic", None)
    if proxy:
        try:
            from ezdxf.proxygraphic import ProxyGraphic
            virtual = list(ProxyGraphic(proxy, e.doc).virtual_entities())
            d["proxyGraphics"] = [v.dxftype() for v in virtual]
            # The box around what the graphics draw, as ezdxf measures it.
            from ezdxf import bbox
            box = bbox.extents(virtual)
            if box.has_data:
                d["proxyExtents"] = [point(box.extmin), point(box.extmax)]
            # The box of each thing drawn, in drawing order.
            pieces = [bbox.extents([v]) for v in virtual]
            d["proxyPieceExtents"] = [[point(b.extmin), point(b.extmax)] if b.has_data else [] for b in pieces]
        except Exception as error:  # the reader's own failure is the answer
            d["proxyGraphicsError"] = str(error)
    return d


DIMENSION_POINTS = {0: ("defpoint", "defpoint2", "defpoint3"), 1: ("defpoint", "defpoint2", "defpoint3"),
                    2: ("defpoint", "defpoint2", "defpoint3", "defpoint4", "defpoint5"),
                    3: ("defpoint", "defpoint4"), 4: ("defpoint", "defpoint4"),
                    5: ("defpoint", "defpoint2", "defpoint3", "defpoint4"), 6: ("defpoint", "defpoint2", "defpoint3")}

HANDLE_CODES = set(range(320, 370)) | set(range(390, 400)) | {480, 481, 1005}


def kept_tags(e, doc):
    """The items of an entity or object ezdxf does not know, after its
    common part; a handle as the kind of what it names."""
    subclasses = e.xtags.subclasses[1:]
    if subclasses and subclasses[0] and subclasses[0][0].value == "AcDbEntity":
        subclasses = subclasses[1:]
    tags = []
    for sub in subclasses:
        for t in sub:
            if t.code in HANDLE_CODES:
                target = doc.entitydb.get(t.value)
                tags.append([t.code, "-> " + (target.dxftype() if target else "nothing")])
            else:
                tags.append([t.code, str(t.value)])
    return tags


def object_tags(e, doc):
    from ezdxf.lldxf.tagwriter import TagCollector
    collector = TagCollector(dxfversion=doc.dxfversion)
    e.export_dxf(collector)
    return [[t[0], str(t[1])] for t in collector.tags if t[0] not in (5, 102, 105) and not 300 <= t[0] < 370]


def unknown(doc):
    from ezdxf.entities import DXFTagStorage
    found = []
    for e in list(doc.modelspace()) + list(doc.objects):
        if isinstance(e, DXFTagStorage):
            found.append({"type": e.dxftype(), "tags": kept_tags(e, doc)})
    return found


def make_unknown(path):
    """A drawing with an entity and an object of classes only their maker
    knows: ezdxf keeps them as tags."""
    doc = ezdxf.new("R2013")
    doc.modelspace().add_line((0, 0), (1, 1))
    out = io.StringIO()
    doc.write(out)
    text = out.getvalue()
    classes = ("  0\nCLASS\n  1\nKVNTEST_ENTITY\n  2\nKvnTestEntity\n  3\nKvnTestApp\n 90\n1\n 91\n1\n"
               "280\n0\n281\n1\n"
               "  0\nCLASS\n  1\nKVNTEST_OBJECT\n  2\nKvnTestObject\n  3\nKvnTestApp\n 90\n0\n 91\n1\n"
               "280\n0\n281\n0\n")
    owner = doc.modelspace().block_record.dxf.handle
    entity = ("  0\nKVNTEST_ENTITY\n  5\nFFF01\n330\n%s\n100\nAcDbEntity\n  8\n0\n100\nKvnTestEntity\n"
              "  1\nkept as it is\n 70\n7\n 40\n2.50\n 10\n1.5\n 20\n2.5\n 30\n0.0\n"
              " 11\n4.0\n 21\n5.0\n340\nFFF02\n 90\n123456\n  0\n" % owner)
    root = doc.rootdict.dxf.handle
    obj = ("  0\nKVNTEST_OBJECT\n  5\nFFF02\n330\n%s\n100\nKvnTestObject\n  1\nsettings\n 70\n3\n"
           "330\n%s\n 40\n0.125\n 10\n1.0\n 20\n2.0\n 30\n3.0\n  0\n" % (root, owner))

    def insert_after(text, marker, what):
        at = text.index(marker) + len(marker)
        return text[:at] + what + text[at:]

    def insert_at_end(text, section, what):
        at = text.index("  2\n%s\n" % section)
        end = text.index("ENDSEC\n", at)
        return text[:end - len("  0\n")] + what + text[end:]

    text = insert_after(text, "  2\nCLASSES\n", classes)
    text = insert_at_end(text, "ENTITIES", entity)
    text = insert_at_end(text, "OBJECTS", obj)
    back = ezdxf.read(io.StringIO(text))
    back.rootdict["KVN_TEST"] = back.entitydb["FFF02"]
    back.saveas(path)
    back.saveas(path.replace(".dxf", "-binary.dxf"), fmt="bin")


def make_layouts(path, version):
    """A paper layout "Site plan" of A3 in millimetres with two viewports
    onto a line of model space: 180 x 120 at (110, 80) looking at (10, 10)
    40 high, 60 x 40 at (330, 220) looking at (25, 5) 12 high."""
    doc = ezdxf.new(version)
    doc.modelspace().add_line((0, 0), (40, 20))
    layout = doc.layouts.new("Site plan")
    layout.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm")
    layout.add_viewport(center=(110, 80), size=(180, 120), view_center_point=(10, 10), view_height=40)
    layout.add_viewport(center=(330, 220), size=(60, 40), view_center_point=(25, 5), view_height=12)
    doc.saveas(path)


def make_draw_order(path):
    """Three lines of model space drawn in the order 3, 1, 2 (a draw order in
    the extension dictionary of the *Model_Space block record); the first
    line's colour is 1, the second's 2, the third's 3."""
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    lines = [msp.add_line((0, i), (10, i), dxfattribs={"color": i + 1}) for i in range(3)]
    msp.set_redraw_order({lines[2].dxf.handle: "1", lines[0].dxf.handle: "2", lines[1].dxf.handle: "3"})
    doc.saveas(path)


def make_active_layout(path):
    """Two paper layouts, the second ("Second") made active: ezdxf then
    writes its entities in *Paper_Space and Layout1's in another block.
    Layout1 holds a circle of radius 1, Second a circle of radius 2 and a line."""
    doc = ezdxf.new("R2018")
    doc.modelspace().add_line((0, 0), (40, 20))
    doc.layouts.get("Layout1").add_circle((10, 10), 1)
    second = doc.layouts.new("Second")
    second.add_circle((20, 20), 2)
    second.add_line((0, 0), (5, 5))
    doc.layouts.set_active_layout("Second")
    doc.saveas(path)


def check(path):
    result = describe_file(path)
    print(json.dumps(result))
    return 1 if "error" in result else 0


def thumbnail(path, binary):
    """The THUMBNAILIMAGE section as ezdxf's tag reader gives it (its
    document drops the section): its length (group 90) and its bytes in
    hexadecimal; None without one."""
    from ezdxf.lldxf import tagger
    with open(path, "rb") as f:
        data = f.read()
    if binary:
        tags = tagger.binary_tags_loader(data)
    else:
        tags = tagger.ascii_tags_loader(io.StringIO(data.decode("latin-1")))
    found, previous = None, None
    for tag in tags:
        if found is not None and tag.code == 0:
            break
        if found is None and previous == (0, "SECTION") and (tag.code, tag.value) == (2, "THUMBNAILIMAGE"):
            found = []
        elif found is not None:
            found.append(tag)
        previous = (tag.code, tag.value)
    if found is None:
        return None
    length = [int(t.value) for t in found if t.code == 90]
    chunks = [t.value.hex() if isinstance(t.value, bytes) else t.value.strip() for t in found if t.code == 310]
    return {"length": length[0] if length else None, "hex": "".join(chunks).upper()}


def describe_file(path, recovering=False):
    """recovering: read by ezdxf's recover loader, which mends the faults of real files as it reads."""
    result = {}
    try:
        doc = recover.readfile(path)[0] if recovering else ezdxf.readfile(path)
    except Exception as error:
        return {"error": "ezdxf.%s: %s" % ("recover.readfile" if recovering else "readfile", error)}
    VERTEX_LAYERS.clear()
    VERTEX_LAYERS.update({e.dxf.handle: [attribute(v, "layer", "0") for v in e.vertices]
                          for e in doc.entitydb.values() if e.dxftype() == "POLYLINE"})
    auditor = doc.audit()
    result["auditErrors"] = [str(e.message) for e in auditor.errors]
    result["auditFixes"] = [str(e.message) for e in auditor.fixes]
    # The recover loader reports what the strict one may have let through.
    with open(path, "rb") as f:
        binary = f.read(18) == b"AutoCAD Binary DXF"
    if not binary:
        try:
            _, rec = recover.readfile(path)
            result["recoverErrors"] = [str(e.message) for e in rec.errors]
        except Exception as error:
            result["recoverErrors"] = ["recover: %s" % error]
    result["version"] = doc.dxfversion
    # The paper limits, which other programs take the page size from.
    result["paperLimits"] = [point(doc.header[v]) for v in ("$PLIMMIN", "$PLIMMAX") if v in doc.header]
    result["extents"] = [point(doc.header[v]) for v in ("$EXTMIN", "$EXTMAX") if v in doc.header]
    # The header variables that name records of the tables, by the records' names.
    result["namedRecords"] = {v[1:]: doc.header[v] for v in (
        "$CLAYER", "$CELTYPE", "$TEXTSTYLE", "$DIMSTYLE", "$DIMTXSTY", "$DIMBLK", "$DIMBLK1", "$DIMBLK2",
        "$DIMLDRBLK", "$DIMLTYPE", "$DIMLTEX1", "$DIMLTEX2") if v in doc.header}
    result["visualStyles"] = {v.dxf.description: v.dxf.style_type for v in doc.objects.query("VISUALSTYLE")}
    result["dimensionStyles"] = {d.dxf.name: d.dxf.get("dimdec", doc.header.get("$DIMDEC", 4)) for d in doc.dimstyles}
    result["layers"] = {l.dxf.name: dict({"color": l.dxf.color, "linetype": l.dxf.get("linetype", "")},
                                         **({"trueColor": l.dxf.true_color} if l.dxf.hasattr("true_color") else {}))
                        for l in doc.layers}
    result["linetypes"] = [l.dxf.name for l in doc.linetypes]
    result["blocks"] = {}
    for b in doc.blocks:
        if b.name.lower() in ("*model_space", "*paper_space"):
            continue
        result["blocks"][b.name] = [describe(e) for e in b]
    msp = doc.modelspace()
    result["entities"] = [describe(e) for e in msp]
    counts = {}
    for e in msp:
        counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
    result["counts"] = counts
    result["paperspace"] = [describe(e) for e in doc.layouts.active_layout()]
    # Model space's handles in the order they are drawn (its sort table applied).
    from ezdxf import reorder
    result["drawOrder"] = [e.dxf.handle for e in reorder.ascending(msp, msp.get_redraw_order())]
    # Each paper layout's entities (their types), by the layout's name.
    result["layouts"] = {name: [e.dxftype() for e in doc.layouts.get(name)]
                         for name in doc.layouts.names() if name != "Model"}
    result["unknown"] = unknown(doc)
    objects, tags = {}, {}
    for e in doc.objects:
        objects[e.dxftype()] = objects.get(e.dxftype(), 0) + 1
        tags.setdefault(e.dxftype(), []).append(object_tags(e, doc))
    result["objects"] = objects
    # Each object's tags as ezdxf writes them, without handles and pointers
    # (a new drawing numbers them anew).
    result["objectTags"] = tags
    try:
        result["thumbnail"] = thumbnail(path, binary)
    except Exception as error:
        result["thumbnail"] = {"error": "ezdxf's tag reader: %s" % error}
    result["classes"] = {c.dxf.name: {"cpp": c.dxf.cpp_class_name, "app": c.dxf.app_name,
                                      "flags": c.dxf.flags, "entity": c.dxf.is_an_entity}
                         for c in doc.classes}
    return result


def describe_extents(path):
    """The header's $EXTMIN/$EXTMAX and ezdxf's own box of the model space's entities (proxy graphics as drawn)."""
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:
        return {"error": "ezdxf.readfile: %s" % error}
    from ezdxf import bbox
    result = {"header": [point(doc.header[v]) for v in ("$EXTMIN", "$EXTMAX") if v in doc.header]}
    try:
        box = bbox.extents(doc.modelspace(), fast=False)
        result["drawn"] = [point(box.extmin), point(box.extmax)] if box.has_data else []
    except Exception as error:
        result["error"] = "ezdxf.bbox: %s" % error
    return result


R12_MISSING = ("LWPOLYLINE", "MTEXT", "ELLIPSE", "SPLINE", "HATCH", "LEADER", "IMAGE", "MESH", "FITSPLINE", "WEIGHTED")


def make(folder):
    """One file per entity kind and version; "all" holds every kind."""
    os.makedirs(folder, exist_ok=True)
    made = []

    def kinds(msp, doc):
        for name, color in (("WALLS", 1), ("TREES", 3), ("PATHS", 4), ("SURVEY", 5), ("NOTES", 6), ("BEDS", 2),
                            ("CONTOURS", 8), ("POND", 5), ("FILL", 9), ("TERRAIN", 30)):
            if name not in doc.layers:
                doc.layers.add(name, color=color)
        block = doc.blocks.new("TREE")
        block.add_circle((0, 0), 1.5)
        block.add_attdef("SPECIES", (0, -2), dxfattribs={"height": 0.5})
        return {
            "LINE": lambda: msp.add_line((1, 2, 0), (4, 6, 0), dxfattribs={"layer": "WALLS", "color": 1}),
            "CIRCLE": lambda: msp.add_circle((10, 10), 2.5, dxfattribs={"layer": "TREES", "color": 3}),
            "ARC": lambda: msp.add_arc((5, 5), 3, 30, 120, dxfattribs={"layer": "PATHS"}),
            "POINT": lambda: msp.add_point((7, 8, 1), dxfattribs={"layer": "SURVEY"}),
            "TEXT": lambda: msp.add_text("Oak", dxfattribs={"insert": (3, 4), "height": 1.0, "layer": "NOTES"}),
            "MTEXT": lambda: msp.add_mtext("North lawn", dxfattribs={"insert": (20, 5), "char_height": 0.8,
                                                                      "layer": "NOTES"}),
            "LWPOLYLINE": lambda: msp.add_lwpolyline([(0, 0), (10, 0), (10, 5), (0, 5)], close=True,
                                                     dxfattribs={"layer": "BEDS"}),
            "POLYLINE": lambda: msp.add_polyline3d([(0, 0, 0), (5, 0, 1), (5, 5, 2)], dxfattribs={"layer": "CONTOURS"}),
            "ELLIPSE": lambda: msp.add_ellipse((30, 30), major_axis=(4, 0, 0), ratio=0.5, dxfattribs={"layer": "POND"}),
            "SPLINE": lambda: msp.add_spline_control_frame([(0, 0), (3, 4), (6, 0), (9, 4)],
                                                           dxfattribs={"layer": "PATHS"}),
            "INSERT": lambda: msp.add_blockref("TREE", (15, 15), dxfattribs={"layer": "TREES", "xscale": 2,
                                                                            "yscale": 2}).add_auto_attribs(
                {"SPECIES": "Quercus"}),
            "SOLID": lambda: msp.add_solid([(0, 0), (2, 0), (0, 2)], dxfattribs={"layer": "FILL"}),
            "3DFACE": lambda: msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 1)],
                                             dxfattribs={"layer": "TERRAIN"}),
            "HATCH": lambda: hatch(msp),
            "LEADER": lambda: msp.add_leader([(0, 0), (2, 2), (4, 2)], dxfattribs={"layer": "NOTES"}),
            "DIMENSION": lambda: dimensions(msp),
            "POLYFACE": lambda: polyface(msp),
            "POLYMESH": lambda: polymesh(msp),
            "MESH": lambda: mesh(msp),
            # What other writers give as often: a spline by its fit points, a line with a
            # lineweight and a true colour, a reference placed in rows and columns.
            "FITSPLINE": lambda: msp.add_spline([(0, 0), (3, 4), (6, 0), (9, 4)], dxfattribs={"layer": "PATHS"}),
            "WEIGHTED": lambda: msp.add_line((0, 0), (5, 5), dxfattribs={"layer": "WALLS", "lineweight": 35,
                                                                         "true_color": 0x3C8A2E}),
            "MINSERT": lambda: msp.add_blockref("TREE", (40, 40), dxfattribs={"layer": "TREES"}).grid(
                size=(2, 3), spacing=(5, 4)),
            "IMAGE": lambda: msp.add_image(doc.add_image_def("plan.png", size_in_pixel=(64, 32)), (2, 3), (8, 4),
                                           dxfattribs={"layer": "SURVEY"}),
        }

    def dimensions(msp):
        """Every kind: linear 3, aligned 5, radius 2, diameter 4, two
        angles of 90 degrees, ordinates 3 (x) and 4 (y)."""
        style = {"dimstyle": "Standard", "dxfattribs": {"layer": "NOTES"}}
        msp.add_linear_dim(base=(3, 2), p1=(0, 0), p2=(3, 0), **style).render()
        msp.add_aligned_dim(p1=(0, 0), p2=(3, 4), distance=1, **style).render()
        msp.add_radius_dim(center=(10, 0), radius=2, angle=45, **style).render()
        msp.add_diameter_dim(center=(20, 0), radius=2, angle=30, **style).render()
        msp.add_angular_dim_3p(base=(5, 5), center=(0, 0), p1=(4, 0), p2=(0, 4), **style).render()
        msp.add_angular_dim_2l(base=(5, 5), line1=((0, 0), (4, 0)), line2=((0, 0), (0, 4)), **style).render()
        msp.add_ordinate_x_dim(feature_location=(3, 4), offset=(1, 2), origin=(0, 0), **style).render()
        msp.add_ordinate_y_dim(feature_location=(3, 4), offset=(1, 2), origin=(0, 0), **style).render()

    def polyface(msp):
        """A quad and a triangle sharing an edge, the triangle's last edge hidden."""
        mesh = msp.add_polyface(dxfattribs={"layer": "TERRAIN"})
        mesh.append_face([(0, 0, 0), (4, 0, 0), (4, 3, 1), (0, 3, 1)])
        mesh.append_face([(4, 0, 0), (7, 0, 2), (4, 3, 1)])
        mesh.vertices[-1].dxf.vtx2 = -3
        return mesh

    def polymesh(msp):
        """A grid of 3 by 4 vertices, closed across."""
        mesh = msp.add_polymesh((3, 4), dxfattribs={"layer": "TERRAIN"})
        for m in range(3):
            for n in range(4):
                mesh.set_mesh_vertex((m, n), (m * 2.0, n * 1.5, (m + n) % 3 * 0.5))
        mesh.close(m_close=False, n_close=True)
        return mesh

    def mesh(msp):
        """A pyramid of four triangles on a square, two edges creased."""
        m = msp.add_mesh(dxfattribs={"layer": "TERRAIN", "subdivision_levels": 1})
        with m.edit_data() as data:
            data.vertices = [(0, 0, 0), (4, 0, 0), (4, 4, 0), (0, 4, 0), (2, 2, 3)]
            data.faces = [(0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 0, 4)]
            data.edges = [(0, 1), (4, 2)]
            data.edge_crease_values = [1.0, 2.5]
        return m

    def hatch(msp):
        h = msp.add_hatch(color=3, dxfattribs={"layer": "BEDS"})
        h.paths.add_polyline_path([(0, 0, 0), (8, 0, 0.5), (8, 5, 0), (0, 5, 0)], is_closed=True)
        edges = h.paths.add_edge_path()
        edges.add_line((10, 0), (14, 0))
        edges.add_arc((12, 0), 2, 0, 180)
        edges.add_ellipse((12, 3), (3, 0), 0.5, 0, 180)
        # Spline edges by control points and by fit points alone, as other writers give them.
        splines = h.paths.add_edge_path()
        splines.add_spline(control_points=[(20, 0), (25, 5), (30, 0)], degree=2, knot_values=[0, 0, 0, 1, 1, 1])
        splines.add_spline(fit_points=[(30, 0), (25, -4), (20, 0)], start_tangent=(-1, -1), end_tangent=(-1, 1))
        return h

    for version in ("R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"):
        every = ezdxf.new(version)
        for kind in list(kinds(every.modelspace(), every).keys()):
            if version == "R12" and kind in R12_MISSING:
                continue
            doc = ezdxf.new(version)
            msp = doc.modelspace()
            kinds(msp, doc)[kind]()
            name = "%s-%s.dxf" % (kind.lower(), version)
            doc.saveas(os.path.join(folder, name))
            made.append({"file": name, "kind": kind, "version": version})
        doc = ezdxf.new(version)
        msp = doc.modelspace()
        for kind, add in kinds(msp, doc).items():
            if version == "R12" and kind in R12_MISSING:
                continue
            add()
        name = "all-%s.dxf" % version
        doc.saveas(os.path.join(folder, name))
        made.append({"file": name, "kind": "all", "version": version})
        if version == "R2010":
            binary = ezdxf.new(version)
            for kind, add in kinds(binary.modelspace(), binary).items():
                add()
            name = "all-%s-binary.dxf" % version
            binary.saveas(os.path.join(folder, name), fmt="bin")
            made.append({"file": name, "kind": "all", "version": version, "binary": True})
    # A drawing made the documented way, with ezdxf's standard styles (visual styles of every type among them).
    for version in ("R2000", "R2018"):
        doc = ezdxf.new(version, setup=True)
        for kind, add in kinds(doc.modelspace(), doc).items():
            add()
        name = "setup-%s.dxf" % version
        doc.saveas(os.path.join(folder, name))
        made.append({"file": name, "kind": "setup", "version": version})
    for version in ("R2000", "R2018"):
        name = "layouts-%s.dxf" % version
        make_layouts(os.path.join(folder, name), version)
        made.append({"file": name, "kind": "layouts", "version": version})
    make_draw_order(os.path.join(folder, "draworder-R2018.dxf"))
    made.append({"file": "draworder-R2018.dxf", "kind": "draworder", "version": "R2018"})
    make_active_layout(os.path.join(folder, "activelayout-R2018.dxf"))
    made.append({"file": "activelayout-R2018.dxf", "kind": "activelayout", "version": "R2018"})
    make_unknown(os.path.join(folder, "unknown-R2013.dxf"))
    made.append({"file": "unknown-R2013.dxf", "kind": "unknown", "version": "R2013"})
    made.append({"file": "unknown-R2013-binary.dxf", "kind": "unknown", "version": "R2013", "binary": True})
    print(json.dumps({"made": made}))
    return 0


def png(path):
    """A 16 x 16 picture of a colour ramp."""
    raw = b"".join(b"\0" + bytes(sum(([x * 16 % 256, y * 16 % 256, 128] for x in range(16)), [])) for y in range(16))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def make_kinds(folder):
    """One R2018 drawing in metres per drafting kind with the settings other writers give: lines, polylines
    with arcs and widths, splines, texts, every dimension kind (one with overrides), hatches of every pattern
    source (solid, predefined ones this program has and has not, a predefined name with definition lines of its
    own, user-defined, a gradient), a picture, a block reference with an attribute, a 3D polyline, an ellipse,
    an arc with a thickness and a circle."""
    os.makedirs(folder, exist_ok=True)
    png(os.path.join(folder, "img.png"))
    made = []

    def hatch(msp, kind, name):
        h = msp.add_hatch(color=5)
        if kind == "solid":
            h.set_solid_fill(color=5)
        elif kind == "predefined":
            h.set_pattern_fill(name, scale=0.5, angle=15)
        elif kind == "own lines":
            h.set_pattern_fill(name, scale=1.0, definition=[[45, (0, 0), (0, 0.5), [0.3, -0.2]]])
        elif kind == "user":
            h.set_pattern_fill("_USER", scale=1, angle=30, definition=[[30, (0, 0), (0.866, 0.5), []]])
            h.dxf.pattern_type = 0
        else:
            h.set_gradient((255, 0, 0), (0, 0, 255), rotation=30, name="LINEAR")
        h.paths.add_polyline_path([(0, 0), (10, 0), (10, 6), (0, 6)], is_closed=True)

    def blockatt(doc, msp):
        b = doc.blocks.new("TAG")
        b.add_circle((0, 0), 1)
        b.add_attdef("NAME", (0, -2), dxfattribs={"height": 0.5, "prompt": "Name?"})
        r = msp.add_blockref("TAG", (10, 10), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 20})
        r.add_auto_attribs({"NAME": "Oak 1"})

    middle = ezdxf.enums.TextEntityAlignment.MIDDLE_CENTER
    kinds = {
        "line": lambda d, m: m.add_line((0, 0), (10, 3), dxfattribs={"color": 3, "lineweight": 35,
                                                                     "linetype": "DASHED", "ltscale": 2}),
        "plarc": lambda d, m: m.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0), (10, 5, 0.2, 0.4, -1), (0, 5)],
                                               format="xyseb", close=True, dxfattribs={"const_width": 0}),
        "plwide": lambda d, m: m.add_lwpolyline([(0, 0, 0.5, 0.5, 0), (10, 0, 0.5, 0.5, 0)], format="xyseb",
                                                dxfattribs={"const_width": 0.5, "elevation": 2.5}),
        "splinefit": lambda d, m: m.add_spline_control_frame([(0, 0), (3, 4), (7, 1), (10, 5), (14, 0)]),
        "splinecv": lambda d, m: m.add_open_spline([(0, 0), (3, 4), (7, 1), (10, 5), (14, 0)], degree=3),
        "text": lambda d, m: m.add_text("Hello 1", dxfattribs={"height": 2.5, "rotation": 30, "width": 0.8,
                                                               "oblique": 15}).set_placement((1, 1), align=middle),
        "mtext": lambda d, m: m.add_mtext("Line one\\PLine {\\fArial|b1;two}", dxfattribs={
            "char_height": 1.5, "width": 20, "insert": (0, 10), "attachment_point": 5, "line_spacing_factor": 1.3}),
        "dimlin": lambda d, m: m.add_linear_dim(base=(5, 3), p1=(0, 0), p2=(10, 0)).render(),
        "dimali": lambda d, m: m.add_aligned_dim(p1=(0, 0), p2=(10, 5), distance=2).render(),
        "dimrot": lambda d, m: m.add_linear_dim(base=(5, 8), p1=(0, 0), p2=(10, 5), angle=30).render(),
        "dimang": lambda d, m: m.add_angular_dim_2l(base=(5, 5), line1=((0, 0), (10, 0)),
                                                    line2=((0, 0), (10, 10))).render(),
        "dimang3p": lambda d, m: m.add_angular_dim_3p(base=(5, 5), center=(0, 0), p1=(10, 0), p2=(0, 10)).render(),
        "dimrad": lambda d, m: m.add_radius_dim(center=(0, 0), radius=5, angle=45).render(),
        "dimdia": lambda d, m: m.add_diameter_dim(center=(0, 0), radius=5, angle=45).render(),
        "dimord": lambda d, m: m.add_ordinate_x_dim(feature_location=(4, 3), offset=(2, 4)).render(),
        "dimarc": lambda d, m: m.add_arc_dim_cra(center=(0, 0), radius=5, start_angle=0, end_angle=90,
                                                 distance=2).render(),
        "dimovr": lambda d, m: m.add_linear_dim(base=(5, 3), p1=(0, 0), p2=(10, 0), override={
            "dimtxt": 0.7, "dimclrd": 1, "dimdec": 3, "dimpost": "<> m"}).render(),
        "hatch_SOLID": lambda d, m: hatch(m, "solid", "SOLID"),
        "hatch_ANSI31": lambda d, m: hatch(m, "predefined", "ANSI31"),
        "hatch_NET": lambda d, m: hatch(m, "predefined", "NET"),
        "hatch_AR-SAND": lambda d, m: hatch(m, "predefined", "AR-SAND"),
        "hatch_BRSTONE2": lambda d, m: hatch(m, "predefined", "BRSTONE2"),
        "hatch_GRAVEL": lambda d, m: hatch(m, "own lines", "GRAVEL"),
        "hatch_USER": lambda d, m: hatch(m, "user", "_USER"),
        "hatch_GRAD": lambda d, m: hatch(m, "gradient", ""),
        "image": lambda d, m: m.add_image(d.add_image_def(filename="img.png", size_in_pixel=(16, 16)), insert=(0, 0),
                                          size_in_units=(8, 8), rotation=10),
        "blockatt": blockatt,
        "poly3d": lambda d, m: m.add_polyline3d([(0, 0, 0), (5, 0, 2), (5, 5, 4)]),
        "ellipse": lambda d, m: m.add_ellipse((0, 0), major_axis=(5, 0), ratio=0.5, start_param=0, end_param=4),
        "arc": lambda d, m: m.add_arc((0, 0), 5, 10, 200, dxfattribs={"thickness": 1.5}),
        "circle": lambda d, m: m.add_circle((0, 0), 4),
    }
    for kind, add in kinds.items():
        doc = ezdxf.new("R2018", setup=True)
        doc.header["$INSUNITS"] = 6
        add(doc, doc.modelspace())
        name = kind + ".dxf"
        doc.saveas(os.path.join(folder, name))
        made.append({"file": name, "kind": kind, "version": "R2018"})
    print(json.dumps({"made": made}))
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "make":
        sys.exit(make(sys.argv[2]))
    if len(sys.argv) == 3 and sys.argv[1] == "make-kinds":
        sys.exit(make_kinds(sys.argv[2]))
    if len(sys.argv) == 4 and sys.argv[1] == "compare":
        # Every entity's attributes in an original and its copy (attributes.py).
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import attributes
        try:
            print(json.dumps(attributes.compare(sys.argv[2], sys.argv[3])))
        except Exception as error:
            print(json.dumps({"error": "ezdxf: %s" % error}))
        sys.exit(0)
    if len(sys.argv) > 2 and sys.argv[1] == "extents":
        print(json.dumps({"files": {path: describe_extents(path) for path in sys.argv[2:]}}))
        sys.exit(0)
    if len(sys.argv) > 2 and sys.argv[1] == "recover":
        print(json.dumps({"files": {path: describe_file(path, True) for path in sys.argv[2:]}}))
        sys.exit(0)
    if len(sys.argv) < 2:
        print(json.dumps({"error": "usage: check.py FILE... | check.py recover FILE... | check.py extents FILE... | check.py make FOLDER | check.py make-kinds FOLDER"}))
        sys.exit(2)
    if len(sys.argv) > 2:
        print(json.dumps({"files": {path: describe_file(path) for path in sys.argv[1:]}}))
        sys.exit(0)
    sys.exit(check(sys.argv[1]))

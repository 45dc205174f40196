"""What ezdxf reads of each entity of a DXF file, and how a copy compares with its original.

An entity's attributes: its dxfattribs() (handles as the kind and name of what they name, the owner and its own
handle left out), and its kind's vertices, boundary paths, text and content; a record ezdxf does not know, its
items. Numbers compare within 1e-9 relative; the copy may hold more attributes than the original, and an attribute
the copy leaves out equals the original's when it is the DXF default.
"""
import math
import re

import ezdxf

HANDLE_CODES = set(range(320, 370)) | set(range(390, 400)) | {105, 480, 481, 1005}
SKIPPED = {"handle", "owner"}
RELATIVE = 1e-9


def _plain(v, doc, depth=0):
    """A value as JSON gives it: vectors as lists, objects by their attributes."""
    if depth > 8:
        return "..."
    if isinstance(v, float):
        return v
    if isinstance(v, (bool, int, str)) or v is None:
        return v
    if isinstance(v, (bytes, bytearray)):
        return "bytes:" + bytes(v).hex()
    if hasattr(v, "x") and hasattr(v, "y") and hasattr(v, "__iter__") and not hasattr(v, "__dict__"):
        return [float(c) for c in v]
    if isinstance(v, dict):
        return {str(k): _plain(x, doc, depth + 1) for k, x in v.items()}
    if isinstance(v, (list, tuple)) or type(v).__name__ in ("VertexArray", "array"):
        return [_plain(x, doc, depth + 1) for x in v]
    if hasattr(v, "dxftype") and hasattr(v, "dxf"):
        return "-> " + v.dxftype()
    if hasattr(v, "__dict__"):
        # Handles among an object's values as what they name.
        return {k: _target(x, doc) if k.endswith("handle") and isinstance(x, str) else _plain(x, doc, depth + 1)
                for k, x in vars(v).items() if not k.startswith("_") and k != "doc"}
    if hasattr(v, "__iter__"):
        return [_plain(x, doc, depth + 1) for x in v]
    return str(v)


NAMES = {"layer", "linetype", "style", "dimstyle", "text_style", "name"}
# What a table record's name may not hold: the program's reader makes each such character "_" (and tells it).
_NOT_IN_NAMES = re.compile(r'[\x00-\x1f<>/\\":;?*|,=`]')


def _spelled(name, anonymous=False):
    """A record's name as the program spells it, in lower case: characters no name may hold made "_", spaces at
    its ends gone; an anonymous block's leading "*" kept."""
    name = name.strip(" ")
    head = "*" if anonymous and name.startswith("*") else ""
    return (head + _NOT_IN_NAMES.sub("_", name[len(head):])).lower()


def _target(handle, doc):
    """A handle as what it names: its kind and, for a named record, its name."""
    if not handle or handle == "0":
        return "-> nothing"
    given = getattr(doc, "file_handles", None)
    if given is not None and handle.upper() not in given:
        return "-> nothing"  # names no record of the file (ezdxf may have made one of that handle)
    e = doc.entitydb.get(handle)
    if e is None:
        return "-> nothing"
    name = e.dxf.get("name", None) if e.dxf.hasattr("name") else None
    # Table names are the same whatever their case.
    return ("-> %s %s" % (e.dxftype(), _spelled(name, e.dxftype() in ("BLOCK_RECORD", "VPORT")))
            if isinstance(name, str) else "-> " + e.dxftype())


def _attribs(e, doc):
    out = {}
    for name, value in e.dxfattribs().items():
        if name in SKIPPED:
            continue
        attr = e.DXFATTRIBS.get(name)
        if attr is not None and attr.code in HANDLE_CODES | {5, 330, 340, 350, 360} and isinstance(value, str):
            out[name] = _target(value, doc)
        elif name in NAMES and isinstance(value, str):
            out[name] = _spelled(value, name == "name")
        else:
            out[name] = _plain(value, doc)
    return out


def _paths(e, doc):
    paths = []
    for p in e.paths:
        item = {"type": type(p).__name__, "flags": getattr(p, "path_type_flags", None)}
        if hasattr(p, "vertices"):
            item["vertices"] = [[float(c) for c in v] for v in p.vertices]
            item["closed"] = p.is_closed
        else:
            item["edges"] = [_plain({k: x for k, x in vars(edge).items() if not k.startswith("_")}, doc)
                             for edge in p.edges]
            item["edges"] = [dict(edge, kind=type(src).__name__) for edge, src in zip(item["edges"], p.edges)]
        paths.append(item)
    return paths


def _with_embedded_text(e, d):
    """A multi-line attribute's (or definition's) embedded MTEXT: its text and insertion point, in d."""
    if e.has_embedded_mtext_entity:
        m = e.virtual_mtext_entity()
        d["embeddedMText"] = [m.text, list(m.dxf.insert)]
    return d


def _kind(e, doc):
    """The kind's own content beside its dxfattribs."""
    t = e.dxftype()
    d = {}
    if t == "LWPOLYLINE":
        d["points"] = [list(p) for p in e.get_points("xyseb")]
    elif t == "POLYLINE":
        d["vertices"] = [_attribs(v, doc) for v in e.vertices]
    elif t == "SPLINE":
        d["control"] = _plain(list(e.control_points), doc)
        d["fit"] = _plain(list(e.fit_points), doc)
        d["knots"] = list(e.knots)
        d["weights"] = list(e.weights)
    elif t in ("HATCH", "MPOLYGON"):
        d["paths"] = _paths(e, doc)
        if getattr(e, "pattern", None):
            d["pattern"] = _plain(e.pattern.lines, doc)
        if getattr(e, "gradient", None):
            d["gradient"] = _plain(e.gradient, doc)
        d["seeds"] = _plain(list(e.seeds), doc)
    elif t == "MTEXT":
        # A character given as \U+XXXX is that character.
        d["text"] = re.sub(r"(?<!\\)\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), e.text)
    elif t in ("LEADER",):
        d["vertices"] = _plain(list(e.vertices), doc)
    elif t in ("IMAGE", "WIPEOUT"):
        d["boundary"] = _plain(list(e.boundary_path), doc)
    elif t == "MESH":
        data = e.get_data()
        d["vertices"] = _plain(list(data.vertices), doc)
        d["faces"] = [list(f) for f in data.faces]
        d["edges"] = [list(x) for x in data.edges]
        d["creases"] = list(data.edge_crease_values)
    elif t == "MLINE":
        d["vertices"] = [_plain(vars(v), doc) for v in e.vertices]
    elif t == "MULTILEADER":
        d["context"] = _plain(e.context, doc)
        d["arrows"] = _plain(e.arrow_heads, doc)
        d["blockAttribs"] = _plain(e.block_attribs, doc)
    elif t in ("3DSOLID", "REGION", "BODY") or t.endswith("SURFACE"):
        d["acis"] = _plain(getattr(e, "sat", None) or getattr(e, "sab", None) or [], doc)
    elif t == "INSERT":
        d["attributes"] = [_with_embedded_text(a, _attribs(a, doc)) for a in e.attribs]
    elif t == "ATTDEF":
        _with_embedded_text(e, d)
    if t in ("EXTRUDEDSURFACE", "LOFTEDSURFACE", "REVOLVEDSURFACE", "SWEPTSURFACE"):
        for name in ("transformation_matrix_extruded_entity", "sweep_entity_transformation_matrix",
                     "path_entity_transformation_matrix", "transformation_matrix_revolved_entity",
                     "transformation_matrix_lofted_entity", "transformation_matrix_sweep_entity",
                     "transformation_matrix_path_entity", "reference_vector_for_controlling_twist"):
            if hasattr(e, name):
                d[name] = _plain(list(getattr(e, name)), doc)
    proxy = getattr(e, "proxy_graphic", None)
    if proxy:
        d["proxyGraphic"] = "bytes:" + bytes(proxy).hex()
    from ezdxf.entities import DXFTagStorage
    if isinstance(e, DXFTagStorage):
        d["tags"] = _stored_tags(e, doc)
    return d


def _stored_tags(e, doc):
    """The items of a record ezdxf keeps as tags, after its common part; handles as what they name."""
    subclasses = e.xtags.subclasses[1:]
    if subclasses and subclasses[0] and subclasses[0][0].value == "AcDbEntity":
        subclasses = subclasses[1:]
    tags = []
    for sub in subclasses:
        for t in sub:
            if t.code in HANDLE_CODES or 330 <= t.code < 370:
                tags.append([t.code, _target(t.value, doc)])
            else:
                tags.append([t.code, _plain(t.value, doc)])
    return tags


def _insert_meaning(attribs, has_attributes):
    """An insert's grid and attributes as they place something: a count under 1 places one, the spacing of a
    count of 1 places nothing, and the flag that attributes follow is whether any do."""
    for count, spacing in (("column_count", "column_spacing"), ("row_count", "row_spacing")):
        if count in attribs and attribs[count] < 1:
            attribs[count] = 1
        if attribs.get(count, 1) == 1:
            attribs.pop(spacing, None)
    attribs["attribs_follow"] = int(has_attributes)


def describe(e, doc):
    if e.dxftype() == "ELLIPSE" and abs(e.dxf.get("ratio", 1.0)) > 1.0:
        e.swap_axis()  # as ezdxf's audit gives it: the same curve of a ratio up to 1
    d = {"type": e.dxftype(), "attribs": _attribs(e, doc)}
    if e.dxftype() == "INSERT":
        _insert_meaning(d["attribs"], bool(e.attribs))
    if e.dxftype() == "MTEXT":
        # Values out of their range are read as the DXF default.
        for name, given in (("flow_direction", (1, 3, 5)), ("line_spacing_style", (1, 2))):
            if name in d["attribs"] and d["attribs"][name] not in given:
                d["attribs"][name] = 1
    if e.dxftype() == "HATCH" and d["attribs"].get("solid_fill") == 1:
        d["attribs"].pop("pattern_name", None)  # a solid fill has no pattern, whatever its writer names it
    if e.dxftype() == "DIMENSION":
        # A block the file lacks is made anew, of a name of its own; a negative measurement is none taken.
        geometry = d["attribs"].get("geometry")
        if not isinstance(geometry, str) or geometry not in doc.blocks:
            d["attribs"].pop("geometry", None)
        if d["attribs"].get("actual_measurement", 0.0) < 0.0:
            d["attribs"].pop("actual_measurement")
    d.update(_kind(e, doc))
    return d


def entities(doc):
    """(place, entity) of every entity of every block, model and paper space among them."""
    for block in doc.blocks:
        name = block.name
        if name.lower().startswith("*paper_space"):
            layout = block.block_record.dxf.get("layout", None)
            owner = doc.entitydb.get(layout) if layout else None
            name = "layout " + (owner.dxf.name if owner is not None and owner.dxf.hasattr("name") else name)
        for e in block:
            yield name, e


def _same(a, b):
    if isinstance(a, bool) or isinstance(b, bool):
        return a == b
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        if math.isnan(a) or math.isnan(b):
            return math.isnan(a) and math.isnan(b)
        return abs(a - b) <= RELATIVE * max(abs(a), abs(b)) or abs(a - b) <= 1e-12
    if isinstance(a, dict) and isinstance(b, dict):
        return all(k in b and _same(v, b[k]) for k, v in a.items())
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(_same(x, y) for x, y in zip(a, b))
    return a == b


# Attributes that are angles in degrees: the same modulo 360.
ANGLES = {"rotation", "start_angle", "end_angle", "oblique", "angle", "text_rotation", "oblique_angle"}
# An ellipse's parameters, in radians: the same modulo 2 pi.
PARAMS = {"start_param", "end_param"}


def _same_attribute(name, a, b):
    if name in ANGLES and isinstance(a, (int, float)) and isinstance(b, (int, float)):
        turn = (a - b) % 360.0
        return _same(min(turn, 360.0 - turn), 0.0) or _same(a, b)
    if name in PARAMS and isinstance(a, (int, float)) and isinstance(b, (int, float)):
        turn = (a - b) % (2.0 * math.pi)
        return _same(min(turn, 2.0 * math.pi - turn), 0.0) or _same(a, b)
    return _same(a, b)


def _attrib_default(name):
    """The DXF default of an attribute's attribute (a reference's attributes are compared as entities are)."""
    from ezdxf.entities import Attrib
    attr = Attrib.DXFATTRIBS.get(name)
    return None if attr is None else _plain(attr.default, None)


def acis_shape(e):
    """What ezdxf reads of an entity's modeller data in either form: per body its faces and the points of their
    corners, the count of records but the asmheader and the end, and the kind and numbers (centres, axes, radii,
    finite bounds) of each surface and curve record; None when it reads no body."""
    from ezdxf.acis import api as acis, sab, sat
    try:
        bodies = acis.load_dxf(e)
        builder = sab.parse_sab(e.sab) if e.has_binary_data else sat.parse_sat(e.sat)
        if not bodies:
            return None
        records = [r for r in builder.entities if r.name != "asmheader" and not r.name.startswith("End-of-")]
        shape = {"records": len(records), "bodies": [], "geometry": sorted(
            [r.name, _record_numbers(r)] for r in records if r.name.endswith(("-surface", "-curve")))}
        for body in bodies:
            faces = [f for lump in body.lumps() for sh in lump.shells() for f in sh.faces()]
            corners = sorted({tuple(round(c, 9) for c in v) for m in acis.mesh_from_body(body) for v in m.vertices})
            shape["bodies"].append({"faces": len(faces), "corners": [list(c) for c in corners]})
    except Exception:
        return None
    return shape


def _record_numbers(record):
    """The numbers of a record's fields in order (a SAT record's words that are numbers, a SAB record's doubles and
    vectors' coordinates), rounded."""
    from ezdxf.acis.const import Tags
    numbers = []
    for value in record.data:
        if isinstance(value, str):
            try:
                numbers.append(float(value))
            except ValueError:
                pass
        elif getattr(value, "tag", None) == Tags.DOUBLE:
            numbers.append(value.value)
        elif getattr(value, "tag", None) in (Tags.LOCATION_VEC, Tags.DIRECTION_VEC):
            numbers.extend(value.value)
    return [round(x, 9) for x in numbers]


def differences(original, copy, default=None):
    """The keys of the original whose value the copy does not have (default(name): the DXF default); an empty
    list of the original is nothing the copy must have."""
    found = []
    for key, value in original.items():
        if key == "attribs":
            for name, v in value.items():
                if name in copy.get("attribs", {}):
                    if not _same_attribute(name, v, copy["attribs"][name]):
                        found.append(name)
                elif default is None or not _same_attribute(name, v, default(name)):
                    found.append(name)
        elif value == []:
            continue
        elif key == "attributes" and isinstance(copy.get(key), list) and len(copy[key]) == len(value):
            if any(differences({"attribs": x}, {"attribs": y}, _attrib_default) for x, y in zip(value, copy[key])):
                found.append(key)
        elif key not in copy or not _same(value, copy[key]):
            found.append(key)
    return found


def _read(path):
    try:
        return ezdxf.readfile(path)
    except Exception:
        from ezdxf import recover
        return recover.readfile(path)[0]


def file_handles(path):
    """The handles the file itself gives its records (ezdxf makes some records of its own on reading, arrow
    blocks among them); None for a file that gives none."""
    from ezdxf.lldxf import tagger
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"AutoCAD Binary DXF"):
        tags = tagger.binary_tags_loader(data)
    else:
        import io
        tags = tagger.ascii_tags_loader(io.StringIO(data.decode("latin-1")))
    handles = set()
    seed = False  # the value of $HANDSEED, no record's handle
    try:
        for tag in tags:
            if tag.code in (5, 105) and not seed:
                handles.add(str(tag.value).strip().upper())
            seed = tag.code == 9 and str(tag.value).strip() == "$HANDSEED"
    except Exception:
        return None
    return handles or None


def compare(original_path, copy_path):
    """Every entity of the original against the copy's of the same place (its block) and handle, else of the
    same place and position among those of its kind: {compared, equal, differing: [...], kinds: {kind: [compared,
    equal]}}."""
    a, b = _read(original_path), _read(copy_path)
    by_handle, by_order = {}, {}
    for place, e in entities(b):
        by_handle[(place.lower(), e.dxf.handle)] = e
        by_order.setdefault((place.lower(), e.dxftype()), []).append(e)
    seen = {}
    result = {"compared": 0, "equal": 0, "differing": [], "kinds": {}}
    given = file_handles(original_path)
    a.file_handles, b.file_handles = given, file_handles(copy_path)
    for place, e in entities(a):
        if given is not None and e.dxf.handle.upper() not in given:
            continue  # made by ezdxf, not in the file
        key = (place.lower(), e.dxftype())
        index = seen.get(key, 0)
        seen[key] = index + 1
        # The copy's entity of the same handle, else (a file whose handles were given anew) of the same position.
        row = by_order.get(key, [])
        candidates = [c for c in (by_handle.get((place.lower(), e.dxf.handle)), row[index] if index < len(row)
                                  else None) if c is not None and c.dxftype() == e.dxftype()]
        kind = result["kinds"].setdefault(e.dxftype(), [0, 0])
        kind[0] += 1
        result["compared"] += 1
        if not candidates:
            result["differing"].append({"type": e.dxftype(), "handle": e.dxf.handle, "place": place,
                                        "missing": True})
            continue
        try:
            mine = describe(e, a)
            shapes = False
            if "acis" in mine and (a.dxfversion >= "AC1027") != (b.dxfversion >= "AC1027"):
                # The modeller data of the 2013 generation is binary, of earlier ones text: compared by the bodies
                # ezdxf reads of it where it reads any, else not comparable.
                del mine["acis"]
                # The 2013 generation's link to its data (290, 2) the older ones have not.
                for name in ("flags", "uid"):
                    mine.get("attribs", {}).pop(name, None)
                shape = acis_shape(e)
                if shape is None:
                    result["acisNotComparable"] = result.get("acisNotComparable", 0) + 1
                else:
                    mine["acisShape"] = shape
                    shapes = True
                    result["acisShapes"] = result.get("acisShapes", 0) + 1
            diff = None
            for other in candidates:
                theirs = describe(other, b)
                if shapes:
                    theirs["acisShape"] = acis_shape(other)

                def default(name):
                    try:
                        value = _plain(other.dxf.get_default(name), b)
                    except Exception:
                        return None
                    return value.lower() if name in NAMES and isinstance(value, str) else value
                found = differences(mine, theirs, default)
                if diff is None or len(found) < len(diff[0]):
                    diff = (found, theirs)
        except Exception as error:  # ezdxf's own failure on an entity is a difference
            result["differing"].append({"type": e.dxftype(), "handle": e.dxf.handle, "place": place,
                                        "error": str(error)[:200]})
            continue
        diff, theirs = diff
        if diff:
            result["differing"].append({"type": e.dxftype(), "handle": e.dxf.handle, "place": place,
                                        "keys": diff,
                                        "original": {k: mine.get(k, mine["attribs"].get(k)) for k in diff},
                                        "copy": {k: theirs.get(k, theirs["attribs"].get(k)) for k in diff}})
        else:
            result["equal"] += 1
            kind[1] += 1
    return result

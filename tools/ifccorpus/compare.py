#!/usr/bin/python3
# The figures of one file's runs of ifc-corpus.sh beside web-ifc's (its JSON of tools/ifccheck/check.js).
#   compare.py RUN          one table for the run folder of a file
#   compare.py --totals OUT one line over every file's table.json
# Products are matched by GlobalId: the program's from its own DXF (native.dxf, the proxy's record), web-ifc's
# from the file's own lines. web-ifc gives its meshes Y up; they are turned back to the file's Z up here.
import collections, json, math, os, re, sys

import ezdxf

TOL_M = 0.02      # a box corner may differ by this much (metres) ...
TOL_SHARE = 0.02  # ... or by this share of the product's size (curves are faceted differently)
# Lines of the program's helpers and of the platform that are no command's answer.
NOISE = re.compile(r'MaterialsServer|MaterialServer|channel|plugin does not support|Initializ|Autokill')


def read_text(path):
    try:
        with open(path, encoding='utf-8', errors='replace') as f:
            return f.read()
    except OSError:
        return ''


def said_by(out, prompt):
    """The lines a command printed after its prompt line, up to the next command."""
    lines, taking = [], False
    for line in out.splitlines():
        if line.startswith(prompt):
            taking = True
            continue
        if taking and line.startswith('Command:'):
            break
        if taking and not NOISE.search(line):
            lines.append(line)
    return lines


def native_proxies(path):
    """handle -> (GlobalId, class) of every IFC proxy of the program's own DXF."""
    found = {}
    try:
        with open(path, encoding='utf-8', errors='replace') as f:
            tags = f.read().split('\n')
    except OSError:
        return found
    pairs = [(tags[i].strip(), tags[i + 1].rstrip('\r')) for i in range(0, len(tags) - 1, 2)]
    i = 0
    while i < len(pairs):
        if pairs[i] == ('0', 'KVNDBIFCREPRPROXY') and i + 1 < len(pairs) and pairs[i + 1][0] == '5':
            handle = pairs[i + 1][1]
            j = i + 2
            while j < len(pairs) and pairs[j] != ('100', 'kvnDbIfcReprProxy'):
                j += 1
            texts = []
            while j < len(pairs) and pairs[j][0] != '0' and pairs[j][0] != '280':
                if pairs[j][0] == '1':
                    texts.append(pairs[j][1])
                j += 1
            if texts:
                found[handle] = (texts[0], texts[-1])
            i = j
        else:
            i += 1
    return found


def box_add(box, p):
    if box is None:
        return [list(p), list(p)]
    for k in range(3):
        box[0][k] = min(box[0][k], p[k])
        box[1][k] = max(box[1][k], p[k])
    return box


def box_join(a, b):
    if a is None:
        return None if b is None else [list(b[0]), list(b[1])]
    if b is None:
        return a
    return box_add(box_add(a, b[0]), b[1])


def exported(path):
    """handle -> (triangles, box) of each proxy's block reference in the exported DXF; the drawing's unit."""
    doc = ezdxf.readfile(path)
    made = {}
    for ref in doc.modelspace().query('INSERT'):
        m = re.match(r'kvnDbIfcReprProxy_([0-9A-F]+)$', ref.dxf.name)
        if not m:
            continue
        matrix = ref.matrix44()
        triangles, box = 0, None
        for e in doc.blocks[ref.dxf.name]:
            if e.dxftype() == 'POLYLINE' and e.is_poly_face_mesh:
                for v in e.vertices:
                    if v.is_poly_face_mesh_vertex:
                        box = box_add(box, matrix.transform(v.dxf.location))
                    elif v.is_face_record:
                        n = sum(1 for k in ('vtx0', 'vtx1', 'vtx2', 'vtx3') if v.dxf.get(k, 0))
                        triangles += max(n - 2, 0)
            elif e.dxftype() == 'MESH':
                for p in e.vertices:
                    box = box_add(box, matrix.transform(p))
                triangles += sum(len(f) - 2 for f in e.faces)
        made[m.group(1)] = (triangles, box)
    return made, doc.header.get('$INSUNITS', 0)


def webifc_products(json_path, ifc_path):
    try:
        data = json.loads(read_text(json_path) or '{}')
    except ValueError:
        data = {'error': read_text(json_path)[:100]}
    ids = {}
    for m in re.finditer(r"^#(\d+)\s*=\s*(IFC\w+)\s*\(\s*'([^']*)'", read_text(ifc_path), re.M):
        ids[int(m.group(1))] = (m.group(3), m.group(2))
    meshes = {}
    for key, mesh in data.get('meshes', {}).items():
        gid, kind = ids.get(int(key), ('#' + key, '?'))
        lo, hi = mesh['min'], mesh['max']
        box = None if not all(map(math.isfinite, lo + hi)) else [[lo[0], -hi[2], lo[1]], [hi[0], -lo[2], hi[1]]]
        meshes[gid] = (mesh['triangles'], box, kind)
    return data, meshes


def differs(a, b):
    size = max(max(b[1][k] - b[0][k] for k in range(3)), 0.0)
    tol = max(TOL_M, TOL_SHARE * size)
    return max(abs(a[s][k] - b[s][k]) for s in range(2) for k in range(3)) > tol


def table(run):
    name = os.path.basename(read_text(os.path.join(run, 'file')).strip())
    rows, fig = [], {'file': name}
    m_out = read_text(os.path.join(run, 'm', 'out.txt'))
    rc = read_text(os.path.join(run, 'm', 'rc')).strip()
    said = said_by(m_out, 'Select an IFC file to import')
    fig['import'] = ' / '.join(said)[:400]
    fig['m rc'] = rc
    fig['m seconds'] = read_text(os.path.join(run, 'm', 'seconds')).strip()
    data, theirs = webifc_products(os.path.join(run, 'webifc.json'), read_text(os.path.join(run, 'file')).strip())
    fig['web-ifc'] = data.get('error', 'opened %s' % data.get('schema', '?')) if data else 'no answer'
    ours_native = native_proxies(os.path.join(run, 'm', 'native.dxf'))
    try:
        made, units = exported(os.path.join(run, 'm', 'export.dxf'))
    except Exception as e:  # noqa: BLE001 - said in the table
        made, units = {}, 'unreadable: %s' % str(e)[:80]
    scale = {6: 1.0, 4: 0.001}.get(units, 1.0)
    ours = {}
    for handle, (tri, box) in made.items():
        gid, kind = ours_native.get(handle, ('?' + handle, '?'))
        ours[gid] = (tri, None if box is None else [[c * scale for c in box[0]], [c * scale for c in box[1]]], kind)
    fig['drawing units'] = units
    fig['products web-ifc'] = len(theirs)
    fig['products ours'] = len(ours)
    both = set(theirs) & set(ours)
    missing = collections.Counter(theirs[g][2] for g in set(theirs) - set(ours))
    extra = collections.Counter(ours[g][2] for g in set(ours) - set(theirs))
    fig['matched'] = len(both)
    fig['missing by type'] = dict(missing.most_common(8))
    fig['extra by type'] = dict(extra.most_common(8))
    fig['triangles web-ifc'] = sum(theirs[g][0] for g in theirs)
    fig['triangles ours'] = sum(ours[g][0] for g in ours)
    off = [g for g in both if theirs[g][1] and ours[g][1] and differs(ours[g][1], theirs[g][1])]
    fig['boxes off'] = len(off)
    worst = sorted(off, key=lambda g: -max(abs(ours[g][1][s][k] - theirs[g][1][s][k]) for s in range(2) for k in range(3)))
    fig['worst boxes'] = ['%s %s ours %s web-ifc %s' % (theirs[g][2], g, fmt(ours[g][1]), fmt(theirs[g][1]))
                          for g in worst[:3]]
    total_ours = total_theirs = None
    for g in ours:
        total_ours = box_join(total_ours, ours[g][1])
    for g in theirs:
        total_theirs = box_join(total_theirs, theirs[g][1])
    fig['extents ours (m)'] = fmt(total_ours)
    fig['extents web-ifc (m)'] = fmt(total_theirs)
    # Millimetres: the same import in a millimetre drawing, 1000 times the metre one.
    try:
        mm, mm_units = exported(os.path.join(run, 'mm', 'export.dxf'))
        mm_box = None
        for tri, box in mm.values():
            mm_box = box_join(mm_box, box)
        m_box = None
        for tri, box in made.values():
            m_box = box_join(m_box, box)
        if mm_box is None or m_box is None:
            fig['mm run'] = 'units %s, %d products' % (mm_units, len(mm))
        else:
            worst_mm = max(abs(mm_box[s][k] / 1000.0 - m_box[s][k] * scale) for s in range(2) for k in range(3))
            fig['mm run'] = 'units %s, %d products, extents off by %.3g m from the metre run' % (mm_units, len(mm), worst_mm)
    except Exception as e:  # noqa: BLE001
        fig['mm run'] = 'no drawing: %s' % str(e)[:100]
    # The saved drawing opened again.
    try:
        again, _ = exported(os.path.join(run, 'reopen', 'reopen.dxf'))
        same = sum(1 for h in made if h in again and again[h][0] == made[h][0] and again[h][1] == made[h][1])
        fig['reopened'] = '%d of %d proxies as saved' % (same, len(made))
    except Exception as e:  # noqa: BLE001
        fig['reopened'] = 'no drawing: %s' % str(e)[:100]
    # The link.
    link = said_by(read_text(os.path.join(run, 'link', 'out.txt')), 'IFC file:')
    fig['ifc_load'] = ' / '.join(l for l in link if 'Default_4.3' not in l)[:600]
    # exportIfc read back: its products beside the file's, by GlobalId.
    b, back = webifc_products(os.path.join(run, 'm', 'out.json'), os.path.join(run, 'm', 'out.ifc'))
    exp_said = said_by(m_out, 'Select an IFC file to export')
    if 'error' in b or not b:
        fig['exportIfc'] = 'not written or not read: %s' % b.get('error', '')
    else:
        kept = set(back) & set(theirs)
        back_off = sum(1 for g in kept if back[g][1] and theirs[g][1] and differs(back[g][1], theirs[g][1]))
        fig['exportIfc'] = 'web-ifc %s, %d products with a mesh, %d of the file\'s by GlobalId, %d boxes off, ' \
                           'schema faults %s%s' % (
            'opened ' + str(b.get('schema')), len(back), len(kept), back_off,
            b.get('schemaCheck', {}).get('faultCount', '?'),
            ('; said: ' + ' / '.join(exp_said)) if exp_said else '; said nothing')
    fig['run codes'] = ' '.join('%s=%s' % (k, read_text(os.path.join(run, k, 'rc')).strip())
                                for k in ('m', 'reopen', 'mm', 'link'))
    with open(os.path.join(run, 'table.json'), 'w') as f:
        json.dump(fig, f)
    print('== ' + name)
    for k, v in fig.items():
        if k != 'file':
            print('  %-20s %s' % (k, v))


def fmt(box):
    if box is None:
        return '-'
    return '(%s)..(%s)' % (', '.join('%.3f' % c for c in box[0]), ', '.join('%.3f' % c for c in box[1]))


def totals(out):
    n = opened = prod_w = prod_o = matched = off = 0
    for d in sorted(os.listdir(out)):
        p = os.path.join(out, d, 'table.json')
        if not os.path.exists(p):
            continue
        fig = json.load(open(p))
        n += 1
        opened += 'products imported' in fig['import']
        prod_w += fig['products web-ifc']
        prod_o += fig['products ours']
        matched += fig['matched']
        off += fig['boxes off']
    print('files %d, imported %d; products web-ifc %d, ours %d, matched %d, boxes off %d' %
          (n, opened, prod_w, prod_o, matched, off))


if __name__ == '__main__':
    if sys.argv[1] == '--totals':
        totals(sys.argv[2])
    else:
        table(sys.argv[1])

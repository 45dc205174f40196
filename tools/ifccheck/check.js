#!/usr/bin/env node
// Opens an IFC file with web-ifc and prints one JSON object: the schema, the
// instance count per type, the named attributes of the instances asked for,
// each product's triangle count and bounding box, the reader's own timings
// (openMs, and meshMs: the mesh stream with each mesh's vertices read),
// and the file checked against its EXPRESS schema (schema.js: references,
// required attributes, aggregate bounds, instance numbers and GlobalIds).
//
//   node check.js FILE [--ids 1,2,3] [--types IFCWALL,IFCSITE] [--no-meshes] [--no-boxes] [--no-lines] [--no-schema] [--save] [--walk] [--typed]
//
// --no-boxes streams the meshes and reads their arrays without the loop over
// every vertex for the boxes: each product's triangle and vertex counts only.
//
// --typed gives a typed value (a select's) as { ifcType: "IFCLABEL", value: ... }.
//
// --walk reads, for every element, its line, its property and quantity sets through
// their relation lines and its material association, and gives its time (walkMs).
'use strict';
const fs = require('fs');
const WebIFC = require('web-ifc');
const schemaCheck = require('./schema.js');

let typed = false;

function plain(v, depth) {
  if (v === null || v === undefined) return null;
  if (depth > 32) return '...';
  if (Array.isArray(v)) return v.map((x) => plain(x, depth + 1));
  if (typeof v === 'object') {
    if (v.type === 5 && typeof v.value === 'number') return { ref: v.value };
    if (typed && typeof v.name === 'string' && /^IFC/.test(v.name))
      return { ifcType: v.name, value: plain(v.value, depth + 1) };
    if ('value' in v) return plain(v.value, depth + 1);
    const o = {};
    for (const k of Object.keys(v)) o[k] = plain(v[k], depth + 1);
    return o;
  }
  return v;
}

async function main() {
  const args = process.argv.slice(2);
  typed = args.includes('--typed');
  const file = args[0];
  const opt = (name) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : undefined; };
  const ids = (opt('--ids') || '').split(',').filter((s) => s).map(Number);
  const types = (opt('--types') || '').split(',').filter((s) => s).map((s) => s.toUpperCase());
  const api = new WebIFC.IfcAPI();
  await api.Init();
  if (api.SetLogLevel && WebIFC.LogLevel) api.SetLogLevel(WebIFC.LogLevel.LOG_LEVEL_OFF);
  const data = new Uint8Array(fs.readFileSync(file));
  const t0 = process.hrtime.bigint();
  const model = api.OpenModel(data);
  const openMs = Number(process.hrtime.bigint() - t0) / 1e6;
  const out = { schema: api.GetModelSchema(model), openMs, counts: {}, instances: {}, meshes: {} };
  const lines = args.includes('--no-lines') ? { size: () => 0 } : api.GetAllLines(model);
  const wanted = new Set(ids);
  for (let i = 0; i < lines.size(); ++i) {
    const id = lines.get(i);
    const name = api.GetNameFromTypeCode(api.GetLineType(model, id));
    out.counts[name] = (out.counts[name] || 0) + 1;
    if (types.includes(name.toUpperCase())) wanted.add(id);
  }
  for (const id of wanted) {
    let line;
    try { line = api.GetLine(model, id, false); } catch (e) { out.instances[id] = { error: String(e && e.message || e) }; continue; }
    if (!line) { out.instances[id] = null; continue; }
    const attrs = {};
    const order = [];
    for (const k of Object.keys(line)) {
      if (k === 'expressID' || k === 'type') continue;
      order.push(k);
      attrs[k] = plain(line[k], 0);
    }
    out.instances[id] = { type: api.GetNameFromTypeCode(line.type), order, attributes: attrs };
  }
  if (!args.includes('--no-meshes')) {
    const boxes = !args.includes('--no-boxes');
    const tm = process.hrtime.bigint();
    api.StreamAllMeshes(model, (mesh) => {
      let triangles = 0, vertices = 0;
      const min = [Infinity, Infinity, Infinity], max = [-Infinity, -Infinity, -Infinity];
      for (let g = 0; g < mesh.geometries.size(); ++g) {
        const pg = mesh.geometries.get(g);
        const geom = api.GetGeometry(model, pg.geometryExpressID);
        const verts = api.GetVertexArray(geom.GetVertexData(), geom.GetVertexDataSize());
        const index = api.GetIndexArray(geom.GetIndexData(), geom.GetIndexDataSize());
        vertices += verts.length / 6;
        triangles += index.length / 3;
        const m = pg.flatTransformation;
        for (let v = 0; boxes && v + 5 < verts.length; v += 6) {
          const x = verts[v], y = verts[v + 1], z = verts[v + 2];
          const p = [m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13], m[2] * x + m[6] * y + m[10] * z + m[14]];
          for (let k = 0; k < 3; ++k) { min[k] = Math.min(min[k], p[k]); max[k] = Math.max(max[k], p[k]); }
        }
        geom.delete();
      }
      out.meshes[mesh.expressID] = boxes ? { triangles, min, max } : { triangles, vertices };
    });
    out.meshMs = Number(process.hrtime.bigint() - tm) / 1e6;
  }
  if (args.includes('--walk')) {
    const t2 = process.hrtime.bigint();
    const related = (type, relating) => {
      const map = new Map();
      const rels = api.GetLineIDsWithType(model, type, true);
      for (let i = 0; i < rels.size(); ++i) {
        const r = api.GetLine(model, rels.get(i), false);
        const target = r[relating] && r[relating].value;
        for (const o of r.RelatedObjects || []) {
          if (!map.has(o.value)) map.set(o.value, []);
          map.get(o.value).push(target);
        }
      }
      return map;
    };
    const sets = related(WebIFC.IFCRELDEFINESBYPROPERTIES, 'RelatingPropertyDefinition');
    const materials = related(WebIFC.IFCRELASSOCIATESMATERIAL, 'RelatingMaterial');
    const elements = api.GetLineIDsWithType(model, WebIFC.IFCELEMENT, true);
    let values = 0;
    for (let i = 0; i < elements.size(); ++i) {
      const id = elements.get(i);
      api.GetLine(model, id, false);
      for (const set of sets.get(id) || []) {
        const line = api.GetLine(model, set, false);
        for (const member of line.HasProperties || line.Quantities || []) {
          api.GetLine(model, member.value, false);
          ++values;
        }
      }
      for (const material of materials.get(id) || []) if (material) api.GetLine(model, material, true);
    }
    out.walkMs = Number(process.hrtime.bigint() - t2) / 1e6;
    out.walked = { elements: elements.size(), values };
  }
  if (args.includes('--save')) {
    const t1 = process.hrtime.bigint();
    api.SaveModel(model);
    out.saveMs = Number(process.hrtime.bigint() - t1) / 1e6;
  }
  api.CloseModel(model);
  if (!args.includes('--no-schema')) out.schemaCheck = schemaCheck.check(file);
  process.stdout.write(JSON.stringify(out) + '\n');
}

main().catch((e) => { process.stdout.write(JSON.stringify({ error: String(e && e.message || e) }) + '\n'); process.exit(1); });

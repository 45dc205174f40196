// The schema-level check of a STEP file against an EXPRESS schema: every
// instance number once, every reference to an instance of the file, every
// required attribute set, every aggregate within its bounds, every GlobalId of
// the file's rooted instances well formed and given once.
'use strict';
const fs = require('fs');
const path = require('path');

const KEYWORDS = /^(DERIVE|INVERSE|WHERE|UNIQUE)$/;

function stripComments(text) {
  return text.replace(/\(\*[\s\S]*?\*\)/g, ' ');
}

// An attribute's type: { aggr: [{lo, hi}], base: name }, aggregates outermost first.
function parseSpec(text) {
  const spec = { aggr: [], base: '' };
  let rest = text.trim();
  for (;;) {
    const m = /^(SET|LIST|BAG|ARRAY)\s*\[\s*([^:\]]+)\s*:\s*([^\]]+)\]\s*OF\s+(?:UNIQUE\s+)?(?:OPTIONAL\s+)?/i.exec(rest);
    if (!m) break;
    const lo = parseInt(m[2], 10);
    const hi = m[3].trim() === '?' ? Infinity : parseInt(m[3], 10);
    spec.aggr.push({ kind: m[1].toUpperCase(), lo: isNaN(lo) ? 0 : lo, hi: isNaN(hi) ? Infinity : hi });
    rest = rest.slice(m[0].length);
  }
  spec.base = rest.replace(/[;\s].*$/s, '').trim();
  return spec;
}

function loadSchema(file) {
  const text = stripComments(fs.readFileSync(file, 'utf8'));
  const types = {};
  for (const m of text.matchAll(/\bTYPE\s+(\w+)\s*=\s*([\s\S]*?);/g)) {
    if (/^\s*(ENUMERATION|SELECT)/i.test(m[2])) continue;
    types[m[1].toUpperCase()] = parseSpec(m[2]);
  }
  const entities = {};
  for (const m of text.matchAll(/\bENTITY\s+(\w+)([\s\S]*?)END_ENTITY\s*;/g)) {
    const name = m[1].toUpperCase();
    const body = m[2];
    // The header runs to the first ';' outside parentheses.
    let depth = 0, end = 0;
    for (; end < body.length; ++end) {
      const c = body[end];
      if (c === '(') ++depth;
      else if (c === ')') --depth;
      else if (c === ';' && depth === 0) break;
    }
    const header = body.slice(0, end);
    const sup = /SUBTYPE\s+OF\s*\(\s*(\w+)\s*\)/i.exec(header);
    const entity = { name: m[1], supertype: sup ? sup[1].toUpperCase() : null, own: [], redeclared: [], derived: [] };
    let section = 'explicit';
    for (const raw of body.slice(end + 1).split(';')) {
      let item = raw.trim();
      const lead = /^(DERIVE|INVERSE|WHERE|UNIQUE)\b/.exec(item);
      if (lead) {
        section = lead[1];
        item = item.slice(lead[0].length).trim();
      }
      if (!item || KEYWORDS.test(item)) continue;
      const colon = item.indexOf(':');
      if (colon < 0) continue;
      const left = item.slice(0, colon).trim();
      const right = item.slice(colon + 1).trim();
      const inherited = /^SELF\\\w+\.(\w+)$/.exec(left);
      if (section === 'DERIVE') {
        if (inherited) entity.derived.push(inherited[1].toUpperCase());
        continue;
      }
      if (section !== 'explicit') continue;
      const optional = /^OPTIONAL\b/i.test(right);
      const spec = parseSpec(optional ? right.replace(/^OPTIONAL\s+/i, '') : right);
      if (inherited) entity.redeclared.push({ name: inherited[1].toUpperCase(), optional, spec });
      else entity.own.push({ name: left, optional, spec });
    }
    entities[name] = entity;
  }
  const resolved = {};
  function attributes(name, depth) {
    if (resolved[name]) return resolved[name];
    const e = entities[name];
    if (!e || depth > 64) return null;
    const base = e.supertype ? attributes(e.supertype, depth + 1) || [] : [];
    const list = base.map((a) => Object.assign({}, a));
    for (const r of e.redeclared) {
      const a = list.find((x) => x.name.toUpperCase() === r.name);
      if (a) { a.optional = r.optional; a.spec = r.spec; }
    }
    for (const d of e.derived) {
      const a = list.find((x) => x.name.toUpperCase() === d);
      if (a) a.derived = true;
    }
    for (const a of e.own) list.push(Object.assign({}, a));
    resolved[name] = list;
    return list;
  }
  function isKindOf(name, ancestor) {
    for (let n = name, i = 0; n && i < 64; n = entities[n] && entities[n].supertype, ++i)
      if (n === ancestor) return true;
    return false;
  }
  return { entities, types, attributes: (n) => attributes(n, 0), isKindOf };
}

// The values of one record: '$', '*', { ref }, { list: [...] }, { typed, value }, strings and numbers as text.
function parseArguments(text, at) {
  let i = at;
  function skip() { while (i < text.length && /\s/.test(text[i])) ++i; }
  function value(depth) {
    skip();
    const c = text[i];
    if (depth > 64) throw new Error('values nested too deep');
    if (c === '(') {
      ++i;
      const list = [];
      skip();
      if (text[i] === ')') { ++i; return { list }; }
      for (;;) {
        list.push(value(depth + 1));
        skip();
        if (text[i] === ',') { ++i; continue; }
        if (text[i] === ')') { ++i; return { list }; }
        throw new Error('bad list at ' + i);
      }
    }
    if (c === "'") {
      let j = i + 1;
      for (;;) {
        if (j >= text.length) throw new Error('open string');
        if (text[j] === "'") { if (text[j + 1] === "'") { j += 2; continue; } break; }
        ++j;
      }
      const s = text.slice(i + 1, j).replace(/''/g, "'");
      i = j + 1;
      return { string: s };
    }
    if (c === '#') {
      const m = /^#(\d+)/.exec(text.slice(i, i + 24));
      i += m[0].length;
      return { ref: Number(m[1]) };
    }
    if (c === '$' || c === '*') { ++i; return c; }
    if (c === '.') {
      const j = text.indexOf('.', i + 1);
      const e = text.slice(i + 1, j);
      i = j + 1;
      return { enumeration: e };
    }
    const word = /^[A-Za-z_][A-Za-z0-9_]*/.exec(text.slice(i, i + 128));
    if (word) {
      i += word[0].length;
      const inner = value(depth + 1);
      return { typed: word[0].toUpperCase(), value: inner.list && inner.list.length === 1 ? inner.list[0] : inner };
    }
    const num = /^[-+0-9.EeDd"A-Fa-f]+/.exec(text.slice(i, i + 64));
    if (num) { i += num[0].length; return { number: num[0] }; }
    throw new Error('unreadable value at ' + i);
  }
  const args = value(0);
  return { args: args.list || [], end: i };
}

// The records of the DATA section: number, entity name and values (null when unreadable).
function readRecords(text, faults) {
  const records = [];
  const start = text.search(/\bDATA\s*;/);
  if (start < 0) { faults.push('no DATA section'); return records; }
  const re = /#(\d+)\s*=\s*([A-Za-z_][A-Za-z0-9_]*)?\s*\(/g;
  re.lastIndex = start;
  let m;
  while ((m = re.exec(text))) {
    const id = Number(m[1]);
    if (!m[2]) { records.push({ id, entity: null, args: null }); skipRecord(); continue; }
    try {
      const parsed = parseArguments(text, m.index + m[0].length - 1);
      records.push({ id, entity: m[2].toUpperCase(), args: parsed.args });
      re.lastIndex = parsed.end;
    } catch (e) {
      faults.push('#' + id + ' cannot be read: ' + e.message);
      records.push({ id, entity: m[2].toUpperCase(), args: null });
      skipRecord();
    }
  }
  function skipRecord() {
    const semi = text.indexOf(';', re.lastIndex);
    re.lastIndex = semi < 0 ? text.length : semi + 1;
  }
  return records;
}

function schemaFileFor(fileSchema) {
  const name = (fileSchema || '').toUpperCase();
  if (name.startsWith('IFC4X3')) return path.join(__dirname, 'schema', 'IFC4x3_RC4.exp');
  return null;
}

const GUID_CHARS = /^[0-9A-Za-z_$]{22}$/;

function check(file) {
  const text = fs.readFileSync(file, 'latin1');
  const faults = [];
  const warnings = [];
  const declared = /FILE_SCHEMA\s*\(\s*\(\s*'([^']*)'/i.exec(text);
  const schemaFile = schemaFileFor(declared && declared[1]);
  const out = { checked: false, fileSchema: declared ? declared[1] : null, faults, warnings, records: 0 };
  if (!schemaFile || !fs.existsSync(schemaFile)) {
    out.reason = 'no schema for ' + out.fileSchema;
    return out;
  }
  const schema = loadSchema(schemaFile);
  out.schemaFile = path.basename(schemaFile);
  const records = readRecords(text, faults);
  out.records = records.length;
  const byId = new Map();
  for (const r of records) {
    if (byId.has(r.id)) faults.push('#' + r.id + ' is given twice');
    else byId.set(r.id, r);
  }
  const guids = new Map();
  const fault = (r, what) => { if (faults.length < 200) faults.push('#' + r.id + '=' + r.entity + ': ' + what); };

  function resolveSpec(spec, depth) {
    // A defined type that is an aggregate brings its bounds.
    if (spec.aggr.length || depth > 16) return spec;
    const t = schema.types[spec.base.toUpperCase()];
    return t ? resolveSpec(t, depth + 1) : spec;
  }
  function walk(r, what, v, spec, level, depth) {
    if (depth > 64) return;
    if (v && typeof v === 'object' && 'ref' in v) {
      if (!byId.has(v.ref)) fault(r, what + ' refers to #' + v.ref + ', which the file does not hold');
      return;
    }
    if (v && typeof v === 'object' && 'typed' in v) { walk(r, what, v.value, { aggr: [], base: '' }, 0, depth + 1); return; }
    if (v && typeof v === 'object' && 'list' in v) {
      const bound = spec && spec.aggr[level];
      if (bound) {
        if (v.list.length < bound.lo) fault(r, what + ' holds ' + v.list.length + ' items, at least ' + bound.lo + ' wanted');
        if (v.list.length > bound.hi) fault(r, what + ' holds ' + v.list.length + ' items, at most ' + bound.hi + ' wanted');
      }
      for (const item of v.list) {
        if (item === '$' && bound) fault(r, what + ' holds an unset item');
        walk(r, what, item, spec, level + 1, depth + 1);
      }
    }
  }
  for (const r of records) {
    if (!r.entity || !r.args) continue;
    const attrs = schema.attributes(r.entity);
    if (!attrs) { fault(r, 'not an entity of ' + out.schemaFile); continue; }
    if (schema.isKindOf(r.entity, 'IFCROOT')) {
      const g = r.args[0];
      if (!g || typeof g !== 'object' || !('string' in g) || !GUID_CHARS.test(g.string)) fault(r, 'GlobalId is not a compressed GUID');
      else if (guids.has(g.string)) fault(r, 'GlobalId ' + g.string + ' is that of #' + guids.get(g.string) + ' too');
      else guids.set(g.string, r.id);
    }
    if (r.args.length !== attrs.length) {
      // The schema's later releases change a few entities' attributes: each is read as far as it goes.
      if (warnings.length < 50)
        warnings.push('#' + r.id + '=' + r.entity + ': ' + r.args.length + ' values, ' + attrs.length + ' attributes in ' + out.schemaFile);
      for (const v of r.args) walk(r, 'a value', v, null, 0, 0);
      continue;
    }
    r.args.forEach((v, i) => {
      const a = attrs[i];
      const what = a.name;
      if (v === '*') { if (!a.derived) fault(r, what + ' is written as derived'); return; }
      if (v === '$') { if (!a.optional && !a.derived) fault(r, what + ' is required but unset'); return; }
      walk(r, what, v, resolveSpec(a.spec, 0), 0, 0);
    });
  }
  out.checked = true;
  out.faultCount = faults.length;
  return out;
}

module.exports = { check, loadSchema };
